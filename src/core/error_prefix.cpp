#include "core/error_prefix.h"

#include <exception>
#include <new>
#include <string>

#include "core/error.h"

namespace ostrel {

void rethrow_with_prefix(std::string_view prefix) {
    const std::string head(prefix);
    try {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(head + "内存不足");
    } catch (const std::exception& e) {
        throw Error(head + e.what());
    }
}

}  // namespace ostrel
