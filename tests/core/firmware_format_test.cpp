#include "core/firmware/firmware_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>

#include "intel_hex_test_support.h"
#include "openssl_reference.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using testing::runs_text;

// Every row of the table: its extensions name it whatever their case, an image written in it
// reads back with the same bytes and start address, and a signature file gives back the
// signature; the dialogs offer every row's filter, then all files.
TEST(FirmwareFormats, EveryRowReadsWhatItWrites) {
    testing::ScratchFolder folder("firmware_formats");
    std::mt19937 generator(23);
    FirmwareImage image;
    image.write(0x08000000, testing::random_bytes(generator, 70000));
    image.write(0x0803FFF0, testing::random_bytes(generator, 40));
    image.write(0xFFFFFFF0, testing::random_bytes(generator, 16));
    image.set_start_address(StartAddress{StartAddress::Kind::Linear, 0x08000101});
    const Bytes signature = testing::random_bytes(generator, 256);
    const std::vector<std::string_view> filters = firmware_dialog_filters();
    ASSERT_EQ(filters.size(), firmware_formats().size() + 1);
    EXPECT_EQ(filters.back(), "所有文件 (*.*)");

    for (std::size_t row = 0; row < firmware_formats().size(); ++row) {
        const FirmwareFormat& format = firmware_formats()[row];
        SCOPED_TRACE(std::string(format.name));
        EXPECT_EQ(filters[row], format.dialog_filter);
        for (const std::string_view extension : format.extensions) {
            std::string upper(extension);
            std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
            EXPECT_EQ(firmware_format_named_by("app" + upper), &format);
            EXPECT_EQ(&firmware_format_of(fs::path("folder") / ("app" + std::string(extension))), &format);
        }
        const fs::path image_file = folder.path() / ("image" + std::string(format.extensions.front()));
        write_firmware_file(format, image, image_file);
        const FirmwareImage read = read_firmware_file(image_file);
        EXPECT_EQ(runs_text(read), runs_text(image));
        EXPECT_EQ(read.start_address(), image.start_address());

        const fs::path signature_file = folder.path() / format.signature_file_name;
        AtomicFile out(signature_file);
        format.write_signature(out, signature);
        out.commit();
        EXPECT_EQ(read_signature_file(signature_file), signature);
        EXPECT_EQ(signed_image_path(format, image_file, folder.path()),
                  folder.path() / ("image_signed" + std::string(format.extensions.front())));
    }
    // A name no format calls its own is read as Intel HEX, as every image has been so far.
    EXPECT_EQ(firmware_format_named_by("app.bin"), nullptr);
    EXPECT_EQ(firmware_format_of("app.bin").key, "hex");
}

}  // namespace
}  // namespace ostrel
