#pragma once

#include "core/bytes.h"

namespace ostrel::she {

// The AES-128 building blocks of the SHE memory-update protocol: AES from the workbench's AES
// wrapper over OpenSSL, CMAC from its AES-128 CMAC engine.
// Keys come first here (the SM4 engine's helpers of the same names take the data first).
// A key that is not 16 bytes, or data that is not whole 16-byte blocks, throws Error.

Bytes encrypt_ecb(ByteView key, ByteView value);

// IV of 16 zero bytes unless given.
Bytes encrypt_cbc(ByteView key, ByteView value);
Bytes encrypt_cbc(ByteView key, ByteView value, ByteView iv);

// The full 16-byte AES-CMAC tag (NIST SP 800-38B) of a message of any length.
Bytes generate_cmac(ByteView key, ByteView msg);

// Byte-wise XOR, as long as the shorter input.
Bytes array_xor(ByteView a, ByteView b);

// The inverses, for reading messages back: AES-128-ECB and AES-128-CBC (zero IV) decryption
// of whole blocks, no padding.
Bytes decrypt_ecb(ByteView key, ByteView value);
Bytes decrypt_cbc(ByteView key, ByteView value);

}  // namespace ostrel::she
