// The RSA page through its widgets: the parameter rows of each scheme and the labels that follow
// the key length, key generation off the user-interface thread, signing, copying to the
// verification area, verification and its label, and what a scheme change empties.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

#include "core/tools/hex_text.h"
#include "core/tools/signature_tool.h"
#include "gui/app/background_work.h"
#include "gui/widgets/enhanced_radio.h"
#include "gui/widgets/hex_field.h"
#include "support/page_fixture.h"

using namespace ostrel::gui;
using namespace ostrel::gui::testing;
using Kind = RecordingDialogService::Kind;

namespace {

// One RSA-2048 key pair for the tests that only need some key.
const ostrel::KeyPairText& rsa_2048_keys() {
    static const ostrel::KeyPairText keys =
        ostrel::generate_signature_keys({.key_length_text = "2048", .exponent_text = "65537"}).keys;
    return keys;
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

// The RSA page of a fresh workbench.
struct RsaTab : PageFixture {
    RsaTab() : PageFixture(QStringLiteral("RSA")) {}

    QLineEdit* entry(const QString& name) const { return page->findChild<QLineEdit*>(name); }
    QString label(const QString& name) const {
        const auto* found = page->findChild<QLabel*>(name);
        return found == nullptr ? QStringLiteral("<none>") : found->text();
    }
    QComboBox* curves() const { return page->findChild<QComboBox*>("curve_combo"); }
    QString hash() const { return label("hash_algorithm_var"); }
    QString verify_hash() const { return label("verify_hash_algorithm_var"); }

    void type_entry(const QString& name, const QString& text) const {
        QLineEdit* field = entry(name);
        QVERIFY(field != nullptr);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // With the arrow keys, as a user picks from the read-only list.
    void pick_curve(const QString& curve) const {
        QTest::keyClick(curves(), Qt::Key_Home);
        for (int i = 0; i < curves()->findText(curve); ++i) QTest::keyClick(curves(), Qt::Key_Down);
    }
    // Pasting a long text, such as a key, into a field.
    void paste(const QString& name, const QString& text) const {
        update_editable_text_widget(driver.text_box(name), text);
    }
    void paste_keys(const ostrel::KeyPairText& keys) const {
        paste("rsa_privkey_entry", qt(keys.private_key));
        paste("rsa_pubkey_entry", qt(keys.public_key));
    }

    BackgroundWork* key_work() const { return page->findChild<BackgroundWork*>("key_generation_work"); }
    // Presses "Generate key pair" and waits for the work it starts.
    void generate_keys() const {
        QSignalSpy finished(key_work(), &BackgroundWork::finished);
        driver.press("generate_rsa_keys_button");
        QVERIFY(finished.wait(60000));
    }
    QString sign(const QString& message) {
        driver.type("sign_message_entry", message);
        driver.press("generate_signature_button");
        return driver.text("signature_result_entry");
    }
    bool verifies(const QString& message, const QString& signature) {
        driver.type("verify_message_entry", message);
        driver.type("verify_signature_entry", signature);
        bench.dialogs.shown.clear();
        driver.press("verify_signature_button");
        return bench.dialogs.last_message() != nullptr && bench.dialogs.last_message()->title == "验证成功";
    }
    // The message boxes shown, without the busy dialog that long work may have opened.
    std::size_t message_boxes() const {
        std::size_t count = 0;
        for (const auto& shown : bench.dialogs.shown) count += shown.kind == Kind::Progress ? 0 : 1;
        return count;
    }
    void expect_last_box(Kind kind, const QString& title, const QString& text) const {
        const RecordingDialogService::Shown* box = bench.dialogs.last_message();
        QVERIFY(box != nullptr);
        QCOMPARE(box->kind, kind);
        QCOMPARE(box->title, title);
        QCOMPARE(box->text, text);
    }
};

const QStringList EVERY_FIELD{"rsa_privkey_entry",  "rsa_pubkey_entry",     "sign_message_entry",
                              "signature_result_entry", "verify_message_entry", "verify_signature_entry"};
const QStringList EVERY_COUNTER{"sign_message_length_label", "signature_result_length_label",
                                "verify_message_length_label"};

}  // namespace

class RsaPageTest : public QObject {
    Q_OBJECT
private slots:
    void opens_with_the_pkcs1_parameters() {
        RsaTab tab;
        QCOMPARE(tab.driver.bold_choices(), QStringList{"RSA_SSA_PKCS1_1V5"});
        QCOMPARE(tab.page->findChild<RadioChoice*>("rsa_keysize_var")->value(), QString("RSA_PKCS1"));
        QCOMPARE(tab.entry("key_size")->text(), QString("2048"));
        QCOMPARE(tab.entry("public_exponent")->text(), QString("65537"));
        QCOMPARE(tab.label("salt_length_label"), QString("<none>"));
        QCOMPARE(tab.hash(), QString("SHA-256"));
        QCOMPARE(tab.verify_hash(), QString("SHA-256"));
        for (const QString& counter : EVERY_COUNTER) QCOMPARE(tab.driver.counter(counter), QString("[00]"));
        QCOMPARE(tab.label("verify_result_label"), QString());
        QCOMPARE(tab.label("file_verify_result_label"), QString());
    }

    void hash_labels_and_salt_follow_the_key_length_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QStringList>("typed");  // one after the other
        QTest::addColumn<QStringList>("hashes");
        QTest::addColumn<QStringList>("salts");  // "<none>": no salt row
        QTest::newRow("PSS") << "RSA_SSA_PSS" << QStringList{"3072", "1024", "4096", "", "abc", "2048"}
                             << QStringList{"SHA-384", "SHA-256", "SHA-512", "SHA-256", "SHA-256", "SHA-256"}
                             << QStringList{"48", "32", "64", "64", "64", "32"};
        QTest::newRow("PKCS#1") << "RSA_SSA_PKCS1_1V5" << QStringList{"3072", "4096", ""}
                                << QStringList{"SHA-384", "SHA-512", "SHA-256"}
                                << QStringList{"<none>", "<none>", "<none>"};
    }
    void hash_labels_and_salt_follow_the_key_length() {
        QFETCH(QString, scheme);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, hashes);
        QFETCH(QStringList, salts);
        RsaTab tab;
        tab.driver.select(scheme);
        if (scheme == "RSA_SSA_PSS") QCOMPARE(tab.label("salt_length_label"), QString("32"));
        for (qsizetype i = 0; i < typed.size(); ++i) {
            tab.type_entry("key_size", typed[i]);
            QCOMPARE(tab.hash(), hashes[i]);
            QCOMPARE(tab.verify_hash(), hashes[i]);
            QCOMPARE(tab.label("salt_length_label"), salts[i]);
        }
    }

    void each_scheme_generates_signs_copies_and_verifies_data() {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("curve");
        QTest::addColumn<QString>("hash");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("private_key_begins");
        QTest::addColumn<QString>("signature_counter");
        QTest::newRow("PKCS#1") << "RSA_SSA_PKCS1_1V5" << "" << "SHA-256" << "RSA 2048位密钥对生成成功！"
                                << "-----BEGIN RSA PRIVATE KEY-----" << "[512]";
        QTest::newRow("PSS") << "RSA_SSA_PSS" << "" << "SHA-256" << "RSA 2048位密钥对生成成功！"
                             << "-----BEGIN RSA PRIVATE KEY-----" << "[512]";
        QTest::newRow("P-256") << "EcDSA" << "secp256r1" << "SHA-256" << "ECDSA secp256r1密钥对生成成功！"
                               << "-----BEGIN PRIVATE KEY-----" << "";
        QTest::newRow("SM2") << "EcDSA" << "sm2p256v1" << "SM3" << "ECDSA SM2P256V1密钥对生成成功！"
                             << "-----BEGIN PRIVATE KEY-----" << "[128]";
        QTest::newRow("Ed25519") << "EdDSA" << "" << "SHA-512" << "EdDSA Curve25519密钥对生成成功！"
                                 << "-----BEGIN PRIVATE KEY-----" << "[128]";
    }
    void each_scheme_generates_signs_copies_and_verifies() {
        QFETCH(QString, scheme);
        QFETCH(QString, curve);
        QFETCH(QString, hash);
        QFETCH(QString, notice);
        QFETCH(QString, private_key_begins);
        QFETCH(QString, signature_counter);
        RsaTab tab;
        tab.driver.select(scheme);
        if (!curve.isEmpty()) tab.pick_curve(curve);
        QCOMPARE(tab.hash(), hash);

        tab.generate_keys();
        QCOMPARE(tab.message_boxes(), std::size_t{1});
        tab.expect_last_box(Kind::Information, "成功", notice);
        QVERIFY(tab.driver.text("rsa_privkey_entry").startsWith(private_key_begins));
        QVERIFY(tab.driver.text("rsa_pubkey_entry").startsWith("-----BEGIN PUBLIC KEY-----"));

        const QString signature = tab.sign("12 34\n56");
        tab.expect_last_box(Kind::Information, "成功", "数字签名生成成功！");
        QVERIFY(QRegularExpression("^[0-9a-f]+$").match(signature).hasMatch());
        if (!signature_counter.isEmpty()) QCOMPARE(tab.driver.counter("signature_result_length_label"), signature_counter);

        tab.driver.press("copy_to_verify_button");
        tab.expect_last_box(Kind::Information, "成功", "已复制到验证区域！");
        QCOMPARE(tab.driver.text("verify_message_entry"), QString("12 34\n56"));
        QCOMPARE(tab.driver.text("verify_signature_entry"), signature);
        QCOMPARE(tab.driver.counter("verify_message_length_label"), QString("[06]"));
        QCOMPARE(tab.verify_hash(), hash);

        tab.driver.press("verify_signature_button");
        tab.expect_last_box(Kind::Information, "验证成功", "数字签名验证通过！");
        QCOMPARE(tab.label("verify_result_label"), QString("✓ 签名验证成功"));
        QCOMPARE(tab.page->findChild<QLabel*>("verify_result_label")->property("look").toString(), QString("good_outcome"));

        // Another message fails the check.
        QVERIFY(!tab.verifies("123457", signature));
        tab.expect_last_box(Kind::Error, "验证失败", "数字签名验证未通过！");
        QCOMPARE(tab.label("verify_result_label"), QString("✗ 签名验证失败"));
        QCOMPARE(tab.page->findChild<QLabel*>("verify_result_label")->property("look").toString(), QString("bad_outcome"));
    }

    void a_public_key_that_cannot_be_read_fails_the_check() {
        RsaTab tab;
        tab.paste_keys(rsa_2048_keys());
        const QString signature = tab.sign("1234");
        tab.paste("rsa_pubkey_entry", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----");
        QVERIFY(!tab.verifies("1234", signature));
        tab.expect_last_box(Kind::Error, "验证失败", "数字签名验证未通过！");
    }

    // The verification section's hash label is what the RSA check digests with; a name it cannot
    // use stops the check with the error label.
    void the_verification_hash_label_feeds_the_rsa_check() {
        RsaTab tab;
        tab.paste_keys(rsa_2048_keys());
        const QString signature = tab.sign("1234");
        tab.driver.select("RSA_SSA_PSS");  // empties everything; PSS keeps the salt in the check
        tab.paste_keys(rsa_2048_keys());
        tab.page->findChild<QLabel*>("verify_hash_algorithm_var")->setText("SM3");
        QVERIFY(!tab.verifies("1234", signature));
        tab.expect_last_box(Kind::Error, "错误", "签名验证失败: 不支持的哈希算法: SM3");
        QCOMPARE(tab.label("verify_result_label"), QString("✗ 验证出错"));
    }

    void blanks_and_line_breaks_between_pairs_sign_the_same_bytes() {
        RsaTab tab;
        tab.paste_keys(rsa_2048_keys());
        const QString plain = tab.sign("1234");
        QCOMPARE(tab.sign("12 34"), plain);
        QCOMPARE(tab.sign("12\n34"), plain);
        QCOMPARE(tab.driver.counter("sign_message_length_label"), QString("[04]"));
        // The bytes 12 34 under SHA-256, checked by the core rather than the page.
        const ostrel::Bytes signature = ostrel::hex_to_bytes(plain.toStdString());
        QVERIFY(ostrel::verify_bytes({}, rsa_2048_keys().public_key, ostrel::Bytes{0x12, 0x34}, signature));
    }

    void pkcs1_signs_alike_twice_and_pss_differently() {
        RsaTab tab;
        tab.paste_keys(rsa_2048_keys());
        QCOMPARE(tab.sign("00ff"), tab.sign("00ff"));

        tab.driver.select("RSA_SSA_PSS");
        tab.paste_keys(rsa_2048_keys());
        const QString first = tab.sign("00ff");
        const QString second = tab.sign("00ff");
        QVERIFY(first != second);
        QVERIFY(tab.verifies("00ff", first));
        QVERIFY(tab.verifies("00ff", second));
    }

    // The hash label follows the key length field, not the key: a 2048-bit key signs with SHA-512
    // while the field says 4096, and the PSS salt follows the field as well.
    void the_key_length_field_decides_the_digest_of_a_message() {
        RsaTab tab;
        tab.driver.select("RSA_SSA_PSS");
        tab.paste_keys(rsa_2048_keys());
        tab.type_entry("key_size", "4096");
        QCOMPARE(tab.hash(), QString("SHA-512"));
        const ostrel::Bytes signature = ostrel::hex_to_bytes(tab.sign("1234").toStdString());
        const ostrel::Bytes message{0x12, 0x34};
        ostrel::SignatureSettings used{.scheme = ostrel::SignatureScheme::RSA_PSS, .verify_hash_name = "SHA-512",
                                       .salt_text = "64"};
        QVERIFY(ostrel::verify_bytes(used, rsa_2048_keys().public_key, message, signature));
        used.verify_hash_name = "SHA-256";
        used.salt_text = "32";
        QVERIFY(!ostrel::verify_bytes(used, rsa_2048_keys().public_key, message, signature));
    }

    void refusals_keep_the_fields_data() {
        QTest::addColumn<QString>("key_size");
        QTest::addColumn<QString>("exponent");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("error");  // a text ending in "…" is compared up to there
        QTest::newRow("1024 bits") << "1024" << "65537" << "" << "generate_rsa_keys_button"
                                   << "RSA密钥长度必须是2048、3072或4096位";
        QTest::newRow("even exponent") << "2048" << "65536" << "" << "generate_rsa_keys_button" << "参数错误: …";
        QTest::newRow("length no number") << "2k" << "65537" << "" << "generate_rsa_keys_button" << "参数错误: …";
        QTest::newRow("no key") << "2048" << "65537" << "1234" << "generate_signature_button"
                                << "请先生成密钥并输入待签名消息";
        QTest::newRow("0x prefix") << "2048" << "65537" << "0x1234" << "generate_signature_button+key"
                                   << "消息必须是有效的十六进制格式";
        QTest::newRow("odd digits") << "2048" << "65537" << "123" << "generate_signature_button+key"
                                    << "消息必须是有效的十六进制格式";
        QTest::newRow("no message") << "2048" << "65537" << " \n " << "generate_signature_button+key"
                                    << "请先生成密钥并输入待签名消息";
        QTest::newRow("verify, no signature") << "2048" << "65537" << "1234" << "verify_signature_button+key"
                                              << "请确保已生成密钥、输入原始消息和数字签名";
    }
    void refusals_keep_the_fields() {
        QFETCH(QString, key_size);
        QFETCH(QString, exponent);
        QFETCH(QString, message);
        QFETCH(QString, button);
        QFETCH(QString, error);
        RsaTab tab;
        tab.type_entry("key_size", key_size);
        tab.type_entry("public_exponent", exponent);
        if (button.endsWith("+key")) {
            tab.paste_keys(rsa_2048_keys());
            button.chop(4);
        }
        tab.driver.type("sign_message_entry", message);
        tab.driver.type("verify_message_entry", message);
        if (button == "generate_rsa_keys_button") {
            tab.generate_keys();
        } else {
            tab.driver.press(button);
        }
        QCOMPARE(tab.bench.dialogs.shown.size(), std::size_t{1});
        QCOMPARE(tab.bench.dialogs.shown.front().kind, Kind::Error);
        QCOMPARE(tab.bench.dialogs.shown.front().title, QString("错误"));
        const QString shown = tab.bench.dialogs.shown.front().text;
        if (error.endsWith("…")) {
            QVERIFY2(shown.startsWith(error.chopped(1)) && shown.size() > error.size(), qPrintable(shown));
        } else {
            QCOMPARE(shown, error);
        }
        QCOMPARE(tab.entry("key_size")->text(), key_size);
        QCOMPARE(tab.entry("public_exponent")->text(), exponent);
        QCOMPARE(tab.driver.text("sign_message_entry"), message);
        QCOMPARE(tab.driver.text("signature_result_entry"), QString());
        QCOMPARE(tab.label("verify_result_label"), QString());
    }

    void copying_without_a_signature_keeps_the_verification_signature() {
        RsaTab tab;
        tab.driver.type("verify_signature_entry", "abcd");
        tab.driver.type("sign_message_entry", " 0102 ");
        tab.driver.press("copy_to_verify_button");
        tab.expect_last_box(Kind::Information, "成功", "已复制到验证区域！");
        QCOMPARE(tab.driver.text("verify_message_entry"), QString("0102"));
        QCOMPARE(tab.driver.counter("verify_message_length_label"), QString("[04]"));
        QCOMPARE(tab.driver.text("verify_signature_entry"), QString("abcd"));
        QCOMPARE(tab.verify_hash(), QString("SHA-256"));
    }

    void choosing_a_scheme_empties_every_field_also_the_same_one_again() {
        RsaTab tab;
        tab.generate_keys();
        const QString signature = tab.sign("1234");
        tab.driver.press("copy_to_verify_button");
        tab.driver.press("verify_signature_button");
        QCOMPARE(tab.label("verify_result_label"), QString("✓ 签名验证成功"));
        tab.type_entry("key_size", "3072");
        tab.type_entry("public_exponent", "3");

        tab.driver.select("RSA_SSA_PKCS1_1V5");  // the selected one
        for (const QString& field : EVERY_FIELD) QCOMPARE(tab.driver.text(field), QString());
        for (const QString& counter : EVERY_COUNTER) QCOMPARE(tab.driver.counter(counter), QString("[00]"));
        QCOMPARE(tab.label("verify_result_label"), QString());
        QCOMPARE(tab.entry("key_size")->text(), QString("2048"));
        QCOMPARE(tab.entry("public_exponent")->text(), QString("65537"));
        QCOMPARE(tab.hash(), QString("SHA-256"));

        tab.paste_keys(rsa_2048_keys());
        tab.sign("1234");
        tab.driver.select("EdDSA");
        for (const QString& field : EVERY_FIELD) QCOMPARE(tab.driver.text(field), QString());
        for (const QString& counter : EVERY_COUNTER) QCOMPARE(tab.driver.counter(counter), QString("[00]"));
        QCOMPARE(tab.hash(), QString("SHA-512"));
        QCOMPARE(tab.verify_hash(), QString("SHA-512"));
        QVERIFY(tab.entry("key_size") == nullptr);
        QVERIFY(tab.entry("public_exponent") == nullptr);
        QCOMPARE(tab.driver.bold_choices(), QStringList{"EdDSA"});
    }

    void switching_the_curve_keeps_every_field() {
        RsaTab tab;
        tab.driver.select("EcDSA");
        QCOMPARE(tab.curves()->currentText(), QString("secp256r1"));
        QCOMPARE(tab.label("key_length_label"), QString("256位"));
        for (const QString& field : EVERY_FIELD) tab.driver.type(field, "ab" + field.left(1));
        tab.pick_curve("sm2p256v1");
        QCOMPARE(tab.hash(), QString("SM3"));
        QCOMPARE(tab.verify_hash(), QString("SM3"));
        QCOMPARE(tab.label("key_length_label"), QString("256位"));
        for (const QString& field : EVERY_FIELD) QCOMPARE(tab.driver.text(field), "ab" + field.left(1));
        tab.pick_curve("secp256r1");
        QCOMPARE(tab.hash(), QString("SHA-256"));

        // Selecting ECDSA again starts from P-256.
        tab.pick_curve("sm2p256v1");
        tab.driver.select("EcDSA");
        QCOMPARE(tab.curves()->currentText(), QString("secp256r1"));
        QCOMPARE(tab.hash(), QString("SHA-256"));
    }

    // Key generation runs off the user-interface thread: the press returns at once, a second
    // press while it runs starts nothing, and the box and keys arrive as they would have at once.
    void key_generation_runs_in_the_background_once() {
        RsaTab tab;
        QSignalSpy finished(tab.key_work(), &BackgroundWork::finished);
        tab.driver.press("generate_rsa_keys_button");
        QVERIFY(tab.key_work()->running());
        QCOMPARE(tab.driver.text("rsa_privkey_entry"), QString());
        tab.driver.press("generate_rsa_keys_button");
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.size(), 1);
        QVERIFY(!finished.wait(500));  // no second run follows
        QCOMPARE(tab.message_boxes(), std::size_t{1});
        tab.expect_last_box(Kind::Information, "成功", "RSA 2048位密钥对生成成功！");
        for (const auto& busy : tab.bench.dialogs.progress_dialogs) QVERIFY(!busy->open);
        QVERIFY(tab.driver.text("rsa_privkey_entry").startsWith("-----BEGIN RSA PRIVATE KEY-----"));
    }

    // Keys that arrive after the page was emptied by a scheme change belong to no scheme shown.
    void keys_made_for_a_scheme_no_longer_selected_are_dropped() {
        RsaTab tab;
        tab.type_entry("key_size", "4096");
        QSignalSpy finished(tab.key_work(), &BackgroundWork::finished);
        tab.driver.press("generate_rsa_keys_button");
        tab.driver.select("EdDSA");
        QVERIFY(finished.wait(120000));
        QCOMPARE(tab.driver.text("rsa_privkey_entry"), QString());
        QCOMPARE(tab.driver.text("rsa_pubkey_entry"), QString());
        QVERIFY(tab.bench.dialogs.last_message() == nullptr);
    }
};

QTEST_MAIN(RsaPageTest)
#include "rsa_page_test.moc"
