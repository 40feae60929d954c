#pragma once

#include <istream>

#include "core/firmware/firmware_image.h"

namespace ostrel {

// Reads Motorola S-record text into an image, line by line without holding the text. Lines are
// numbered from 1; LF, CR LF and a lone CR end a line; blanks around a record and blank lines are
// ignored; digits of either case. S0 (the header, kept as the image's header text), S1/S2/S3
// (data at 16-, 24- and 32-bit addresses, mixed as real files mix them), S5/S6 (the number of data
// records so far, checked), S7/S8/S9 (the start address, kept). What a careful reader would
// question is accepted and noted on the image (image_findings): a wrong checksum, an S4 record
// (skipped), a count that does not match, data after the end record, data that replaces other
// bytes. A malformed record is refused, never skipped:
//   "第{n}行：S-record格式错误，行必须以'S'开始"
//   "第{n}行：S-record类型错误: {type}"   (S followed by no digit)
//   "第{n}行：S-record格式错误"          (a character other than a hex digit, an odd number of digits)
//   "第{n}行：S-record长度与记录不符"     (a byte count that is not the record's, or too short for its address)
//   "第{n}行：S-record地址超出32位地址空间"
FirmwareImage read_srecord(std::istream& in);

}  // namespace ostrel
