#include "cli/signature_options.h"

#include <climits>

#include "cli/key_files.h"
#include "core/engines/signature_schemes.h"

namespace ostrel::cli {

void add_scheme_options(Command& command, SchemeOptions& options) {
    command
        .add_choice("--scheme", options.scheme, SIGNATURE_SCHEME_NAMES,
                    "RSA_PKCS1 (RSASSA-PKCS1-v1_5), RSA_PSS, ECDSA (P-256, or SM2 with --curve sm2p256v1) or "
                    "EdDSA (Ed25519)")
        ->required();
    options.curve_option =
        command.add_choice("--curve", options.curve, SIGNATURE_CURVE_NAMES, "ECDSA only: the curve")
            ->capture_default_str();
}

void refuse_unless(bool applies, const CLI::Option* option, const std::string& scope) {
    if (!applies && option->count() > 0) {
        throw CLI::ValidationError(option->get_name(), "applies to " + scope + " only");
    }
}

const SchemeEntry& check_scheme_options(const SchemeOptions& options) {
    refuse_unless(has_curve_choice(options.scheme), options.curve_option,
                  schemes_where([](const SchemeTraits& traits) { return traits.curve.has_value(); }));
    return scheme_entry(options.scheme, options.curve);
}

void add_message_signature_options(Command& command, MessageSignatureOptions& options,
                                   const std::string& key_description) {
    add_scheme_options(command, options.scheme);
    command.add_path("--key", options.key_path, key_description)->required();
    CLI::Option* message = command.add_text("--message", options.message, "the message as hex");
    options.file_option =
        command.add_path("--file", options.message_path, "file whose bytes are the message (an empty file: the empty message)");
    command.require_exactly_one("message", {message, options.file_option});
    options.hash_option = command.add_choice(
        "--hash", options.hash, SIGNATURE_HASH_NAMES,
        "hash; by default the one the key calls for: RSA 2048 bits SHA-256, 3072 SHA-384, 4096 SHA-512, any "
        "other size SHA-256; ECDSA SHA-256 (SHA-384 may be chosen); SM2 SM3, in name only (the raw form digests "
        "nothing); EdDSA SHA-512");
    options.salt_option =
        command.app()
            .add_option("--salt", options.salt,
                        "RSA_PSS only: salt length in bytes; by default 32, 48 or 64 for 2048-, 3072- or 4096-bit "
                        "keys, 32 for other sizes")
            ->check(CLI::Range(0, INT_MAX))
            ->type_name("N");
    options.raw_option = command.app().add_flag(
        "--raw", options.raw, "ECDSA only: the signature is r || s (64 bytes) instead of DER; SM2 signatures are r || s anyway");
}

SignatureInput read_signature_input(const MessageSignatureOptions& options) {
    const SchemeOptions& scheme = options.scheme;
    const SchemeTraits& traits = check_scheme_options(scheme).traits();
    refuse_unless(traits.uses_salt, options.salt_option, schemes_where([](const SchemeTraits& t) { return t.uses_salt; }));
    refuse_unless(traits.raw_form, options.raw_option, schemes_where([](const SchemeTraits& t) { return t.raw_form; }));

    SignatureInput input;
    input.key = read_key_file(options.key_path);
    if (options.file_option->count() > 0) input.file_message = read_input_file(options.message_path);
    input.settings = settings_for_key(scheme.scheme, scheme.curve, input.key);
    if (options.hash_option->count() > 0) {
        input.settings.hash_name = std::string(SIGNATURE_HASH_NAMES.name_of(options.hash));
        input.settings.verify_hash_name = input.settings.hash_name;
        input.settings.hash_by_name = true;
    }
    if (options.salt_option->count() > 0) input.settings.salt_text = std::to_string(options.salt);
    if (options.raw) input.use = SignatureUse::RawMessage;
    return input;
}

}  // namespace ostrel::cli
