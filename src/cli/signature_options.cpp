#include "cli/signature_options.h"

#include <climits>

#include "cli/key_files.h"
#include "core/engines/signature_schemes.h"
#include "core/error.h"

namespace ostrel::cli {
namespace {

// "RSA_PKCS1 (RSA PKCS#1 v1.5), ..., ECDSA (ECDSA P-256, or SM2 with --curve sm2p256v1), ...".
std::string scheme_choices_text() {
    std::string text;
    for (const auto& [choice_name, choice] : SIGNATURE_SCHEME_NAMES) {
        std::string entries;
        for (const SchemeEntry* entry : choice_entries(choice)) {
            const SchemeTraits& traits = entry->traits();
            if (!entries.empty()) {
                entries += ", or " + std::string(traits.name) + " with --curve " +
                           std::string(SIGNATURE_CURVE_NAMES.name_of(*traits.curve));
            } else {
                entries = traits.name;
            }
        }
        text += (text.empty() ? "" : ", ") + std::string(choice_name) + " (" + entries + ")";
    }
    return text;
}

bool takes_salt(const SchemeTraits& traits) { return traits.uses_salt; }
bool has_raw_form(const SchemeTraits& traits) { return traits.raw_form; }
bool hashes_by_name_for_firmware(const SchemeTraits& traits) { return !traits.firmware_digest_from_key; }

std::string hash_help(SignatureStep step, SignedData data) {
    if (data == SignedData::Message) {
        return "hash; by default the one the key calls for: RSA 2048 bits SHA-256, 3072 SHA-384, 4096 SHA-512, any "
               "other size SHA-256; ECDSA SHA-256 (SHA-384 may be chosen); SM2 SM3, in name only (the raw form "
               "digests nothing); EdDSA SHA-512";
    }
    if (step == SignatureStep::Sign) {
        return "ECDSA, EdDSA: the hash label, by default the one the key calls for (P-256 SHA-256, SHA-384 may be "
               "chosen; SM2 SM3; EdDSA SHA-512). RSA signs with the digest its key's size calls for: 2048 bits "
               "SHA-256, 3072 SHA-384, 4096 SHA-512";
    }
    return "hash, by default the one the key calls for: RSA 2048 bits SHA-256, 3072 SHA-384, 4096 SHA-512, any other "
           "size SHA-256; P-256 SHA-256 (SHA-384 may be chosen); SM2 SM3; EdDSA SHA-512";
}

}  // namespace

void add_scheme_options(Command& command, SchemeOptions& options) {
    command.add_choice("--scheme", options.scheme, SIGNATURE_SCHEME_NAMES, scheme_choices_text()).required();
    options.curve_option = command.add_choice("--curve", options.curve, SIGNATURE_CURVE_NAMES, "ECDSA only: the curve");
    options.curve_option->show_default();
}

const SchemeEntry& check_scheme_options(const SchemeOptions& options) {
    refuse_unless(has_curve_choice(options.scheme), *options.curve_option,
                  schemes_where([](const SchemeTraits& traits) { return traits.curve.has_value(); }));
    return scheme_entry(options.scheme, options.curve);
}

void add_signature_options(Command& command, SignatureOptions& options, SignatureStep step, SignedData data,
                           const std::string& key_description) {
    add_scheme_options(command, options.scheme);
    command.add_path("--key", options.key_path, key_description).required();
    const bool message = data == SignedData::Message;
    if (message) {
        const Option text = command.add_text("--message", options.message, "the message as hex");
        options.file_option = command.add_path("--file", options.message_path,
                                               "file whose bytes are the message (an empty file: the empty message)");
        command.require_exactly_one("message", {text, *options.file_option});
    }
    options.hash_option = command.add_choice("--hash", options.hash, SIGNATURE_HASH_NAMES, hash_help(step, data));
    if (message || step == SignatureStep::Verify) {
        options.salt_option = command.add_number(
            "--salt", options.salt, 0, INT_MAX,
            schemes_where(takes_salt) + " only: salt length in bytes; by default " +
                (message ? "32, 48 or 64 for 2048-, 3072- or 4096-bit keys, 32 for other sizes" : "as long as the digest"));
    }
    if (message) {
        options.raw_option = command.add_flag(
            "--raw", options.raw,
            "ECDSA only: the signature is r || s (64 bytes) instead of DER; SM2 signatures are r || s anyway");
    }
}

SignatureInput read_signature_input(const SignatureOptions& options, SignatureStep step, SignedData data) {
    const SchemeTraits& traits = check_scheme_options(options.scheme).traits();
    if (options.salt_option) refuse_unless(traits.uses_salt, *options.salt_option, schemes_where(takes_salt));
    if (options.raw_option) refuse_unless(traits.raw_form, *options.raw_option, schemes_where(has_raw_form));
    if (data == SignedData::FirmwareImage && step == SignatureStep::Sign) {
        refuse_unless(!traits.firmware_digest_from_key, *options.hash_option,
                      schemes_where(hashes_by_name_for_firmware) +
                          " (a firmware signature with the others takes the digest its key's size calls for)");
    }

    SignatureInput input;
    input.key = read_key_file(options.key_path);
    if (options.file_option && options.file_option->given()) input.file_message = read_input_file(options.message_path);
    input.settings = settings_for_key(options.scheme.scheme, options.scheme.curve, input.key);
    if (options.hash_option->given()) {
        input.settings.hash_name = std::string(SIGNATURE_HASH_NAMES.name_of(options.hash));
        input.settings.verify_hash_name = input.settings.hash_name;
        input.settings.hash_by_name = true;
    }
    if (options.salt_option && options.salt_option->given()) input.settings.salt_text = std::to_string(options.salt);
    if (data == SignedData::FirmwareImage) {
        input.use = SignatureUse::FirmwareImage;
    } else if (options.raw) {
        input.use = SignatureUse::RawMessage;
    }
    return input;
}

bool verdict_of(const VerificationResult& result) {
    if (result.outcome == VerificationOutcome::Failed) throw Error(result.box_text);
    return result.outcome == VerificationOutcome::Valid;
}

}  // namespace ostrel::cli
