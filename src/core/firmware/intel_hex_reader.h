#pragma once

#include <istream>

#include "core/bytes.h"
#include "core/firmware/firmware_image.h"

namespace ostrel {

// Reads Intel HEX text into an image, line by line without holding the text. Lines are numbered
// from 1; LF, CR LF and a lone CR each end a line; blanks around a record and blank lines are
// ignored, and so is a UTF-8 byte-order mark at the start. A data record (type 00) puts its bytes
// at linear base × 65536 + its address field + segment base; an extended segment (02) or extended
// linear (04) record with two data bytes sets its base, which stays until the next record of its
// own type; a start segment (03) or start linear (05) address record with four data bytes sets
// the image's start address (the last one wins); every other record, end of file included, is
// skipped and reading goes on. A record may leave its checksum out. What a careful reader would
// question is accepted and noted on the image (image_findings): a wrong checksum, an address or
// start record of the wrong length or a record of an unknown type (skipped), data after the
// end-of-file record, data that replaces other bytes.
// Throws Error with one of:
//   "第{n}行：Hex文件格式错误，行必须以':'开始"
//   "第{n}行：Hex记录格式错误"  (a character other than a hex digit, or a record shorter or longer
//                                than its byte count says)
//   "第{n}行：Hex记录地址超出32位地址空间"  (data passing address FFFFFFFF)
//   "读取文件时出错"
FirmwareImage read_intel_hex(std::istream& in);

}  // namespace ostrel
