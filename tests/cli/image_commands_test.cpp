// The image commands on every format: a signing per format checked by hex-verify and by OpenSSL
// over the range srec_cat cuts out, what the readers note (printed, listed, refused with
// --strict), and a raw binary without its base.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "cli_runner.h"
#include "known_answer_file.h"
#include "temporary_folder.h"

namespace ostrel::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* BASE = "0x08000000";

struct FormatCase {
    const char* key;
    const char* extension;
    const char* srecord_format;  // srec_cat's name of it
};

const FormatCase FORMATS[] = {
    {"hex", ".hex", "-intel"},
    {"srec", ".s19", "-motorola"},
    {"bin", ".bin", "-binary"},
};

// A folder with the 3072-bit test key pair as PEM files.
class ImageCommands : public ::testing::Test {
protected:
    ImageCommands() {
        for (const KnownAnswer& key : read_known_answers("signature_test_keys.txt")) {
            if (key.at("name") != "rsa3072") continue;
            write_text_file(private_key_, with_line_feeds(key.at("private_key")));
            write_text_file(public_key_, with_line_feeds(key.at("public_key")));
        }
    }

    // srec_cat with the arguments; the test fails when it does not succeed.
    static void srec_cat(const std::vector<std::string>& arguments) {
        const CliRun run = run_program("srec_cat", arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
    }

    TemporaryFolder folder_;
    std::string private_key_ = folder_ / "private.pem";
    std::string public_key_ = folder_ / "public.pem";
};

// Two runs with a gap at 0x08000400..0x080004FF, made by srec_cat in the format; a binary holds
// the gap as FF.
std::string make_image(const TemporaryFolder& folder, const FormatCase& format) {
    std::mt19937 generator(3);
    std::string bytes(0x600, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    write_text_file(folder / "bytes.bin", bytes);
    const std::string image = folder / (std::string("app") + format.extension);
    const CliRun run = run_program("srec_cat", {folder / "bytes.bin", "-binary", "-offset", BASE, "-exclude", "0x08000400",
                                                "0x08000500", "-fill", "0xFF", "0x08000400", "0x08000500", "-o", image,
                                                format.srecord_format});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    if (std::string(format.key) != "bin") {
        // The text formats keep the gap: the same bytes without the fill.
        const CliRun gap = run_program("srec_cat", {folder / "bytes.bin", "-binary", "-offset", BASE, "-exclude",
                                                    "0x08000400", "0x08000500", "-o", image, format.srecord_format});
        EXPECT_EQ(gap.exit_code, 0) << gap.err;
    }
    return image;
}

// Each format is signed into files of its own format and extension; hex-verify accepts the signed
// copy, and OpenSSL accepts the signature over the range srec_cat cuts out of the image (FF in the
// gap), as a device would check it.
TEST_F(ImageCommands, SignsEachFormatAsOpenSslChecksIt) {
    for (const FormatCase& format : FORMATS) {
        SCOPED_TRACE(format.key);
        TemporaryFolder folder;
        const std::string image = make_image(folder, format);
        std::vector<std::string> base;
        if (std::string(format.key) == "bin") base = {"--base", BASE};

        std::vector<std::string> signing = {"image", "sign", image, "--start", "0x08000100", "--length", "0x500",
                                            "--fill", "0x08001000", "--scheme", "RSA_PKCS1", "--key", private_key_};
        signing.insert(signing.end(), base.begin(), base.end());
        const CliRun signed_run = run_cli(signing);
        ASSERT_EQ(signed_run.exit_code, 0) << signed_run.err;
        const std::string signature = folder / (std::string("signature") + format.extension);
        const std::string signed_image = folder / (std::string("app_signed") + format.extension);
        EXPECT_EQ(signed_run.out, signature + "\n" + signed_image + "\n");

        std::vector<std::string> verifying = {"hex-verify", signed_image, "--start", "0x08000100", "--length", "500",
                                              "--signature", signature, "--scheme", "RSA_PKCS1", "--key", public_key_};
        verifying.insert(verifying.end(), base.begin(), base.end());
        EXPECT_EQ(run_cli(verifying).out, "valid\n");

        // The range and the signature as raw bytes, cut out by srec_cat.
        const std::vector<std::string> read_image =
            base.empty() ? std::vector<std::string>{image, format.srecord_format}
                         : std::vector<std::string>{image, format.srecord_format, "-offset", BASE};
        std::vector<std::string> cut = read_image;
        cut.insert(cut.end(), {"-crop", "0x08000100", "0x08000600", "-fill", "0xFF", "0x08000100", "0x08000600", "-offset",
                               "-0x08000100", "-o", folder / "range.raw", "-binary"});
        srec_cat(cut);
        srec_cat({signature, format.srecord_format, "-o", folder / "signature.raw", "-binary"});
        EXPECT_EQ(fs::file_size(folder / "signature.raw"), 384u);
        const CliRun openssl = run_program("openssl", {"dgst", "-sha384", "-verify", public_key_, "-signature",
                                                       folder / "signature.raw", folder / "range.raw"});
        EXPECT_EQ(openssl.out, "Verified OK\n") << openssl.err;
    }
}

// What the reader notes is listed by image info, printed on standard error by the commands that
// go on, and refused with --strict before anything is written.
TEST_F(ImageCommands, FindingsAreListedPrintedAndRefusedWithStrict) {
    // Line 2: a wrong checksum (DC is right); line 4: a count of 3 data records where there are 2.
    const std::string image = folder_ / "app.s19";
    write_text_file(image,
                    "S0060000617070B8\n"
                    "S1231000000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1FDD\n"
                    "S1231020202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3FBC\n"
                    "S5030003F9\n"
                    "S9031000EC\n");
    const std::string notes = "注意: 第2行：校验和错误的记录\n注意: 第4行：记录数与计数记录不符\n";

    const CliRun info = run_cli({"image", "info", image});
    EXPECT_EQ(info.exit_code, 0) << info.err;
    EXPECT_EQ(info.out, "0x00001000-0x0000103F 64\ntotal 64\nheader: app\n" + notes);
    EXPECT_EQ(run_cli({"hex-info", image}).out, info.out);

    const CliRun refused = run_cli({"image", "sign", image, "--start", "0x1000", "--length", "0x40", "--fill", "0x2000",
                                    "--scheme", "RSA_PKCS1", "--key", private_key_, "--strict"});
    EXPECT_EQ(refused.exit_code, 2);
    EXPECT_EQ(refused.err.substr(0, notes.size()), notes);
    EXPECT_FALSE(fs::exists(folder_ / "signature.s19"));
    const CliRun converting = run_cli({"image", "convert", image, "--out", folder_ / "app.hex", "--strict"});
    EXPECT_EQ(converting.exit_code, 2);
    EXPECT_FALSE(fs::exists(folder_ / "app.hex"));

    // Without --strict the notes are printed and the work is done.
    const CliRun converted = run_cli({"image", "convert", image, "--out", folder_ / "app.hex"});
    EXPECT_EQ(converted.exit_code, 0);
    EXPECT_EQ(converted.err, notes);
    EXPECT_TRUE(fs::exists(folder_ / "app.hex"));
}

// A raw binary has no address of its own: without --base it is refused, and --base takes a 32-bit
// address.
TEST_F(ImageCommands, ARawBinaryNeedsItsBase) {
    const std::string image = folder_ / "app.bin";
    write_text_file(image, std::string(0x20, '\x5A'));
    const CliRun without = run_cli({"image", "info", image});
    EXPECT_EQ(without.exit_code, 2);
    EXPECT_NE(without.err.find("二进制映像需要基地址（--base）"), std::string::npos) << without.err;
    EXPECT_EQ(run_cli({"image", "info", image, "--base", "0x100000000"}).exit_code, 2);
    EXPECT_EQ(run_cli({"image", "info", image, "--base", "FFFFFFE0"}).out, "0xFFFFFFE0-0xFFFFFFFF 32\ntotal 32\n");
    EXPECT_EQ(run_cli({"image", "info", image, "--base", "FFFFFFF0"}).exit_code, 2);
}

}  // namespace
}  // namespace ostrel::testing
