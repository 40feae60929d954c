#include "core/engines/openssl_handles.h"

#include <climits>

#include <openssl/err.h>

#include "core/error.h"

namespace ostrel {

std::string openssl_error_text() {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return "OpenSSL operation failed";
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return buffer;
}

BioPtr memory_bio(std::string_view text) {
    // A negative length would make OpenSSL look for a terminating zero.
    if (text.size() > static_cast<std::size_t>(INT_MAX)) throw Error("文本过长");
    BioPtr bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
    if (!bio) throw Error(openssl_error_text());
    return bio;
}

BioPtr memory_bio() {
    BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio) throw Error(openssl_error_text());
    return bio;
}

std::string memory_bio_text(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return size > 0 ? std::string(data, static_cast<std::size_t>(size)) : std::string();
}

}  // namespace ostrel
