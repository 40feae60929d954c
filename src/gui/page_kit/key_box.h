#pragma once

// A field that holds a key as text (PEM, or DER as hex or Base64): a page writes
//
//     make_key_box(rsa_privkey_entry_, context_, ostrel::KeyFileAccess::Private);
//
// and a key file dropped on the field fills it (its text, or the PEM of a binary DER key, with the
// same checks as pasting), and the field's context menu offers "Save as…".

#include "core/tools/key_file_tool.h"

class QMenu;
class QPlainTextEdit;

namespace ostrel::gui {

class PageContext;

void make_key_box(QPlainTextEdit* box, PageContext& context, KeyFileAccess access);

// The context menu a key box shows: the text widget's own actions, then "Save as…" (while the
// box holds text), which asks for a file and writes the key whole or not at all, a private key
// for its owner alone. The caller owns the menu.
QMenu* create_key_box_menu(QPlainTextEdit* box);

}  // namespace ostrel::gui
