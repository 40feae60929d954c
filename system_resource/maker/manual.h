#pragma once

#include <QString>
#include <QStringList>

// Lays the chapter files (HTML fragments, in the given order) out as the reference manual and
// prints it to `pdf_path`. Returns false, after printing why, on any failure.
bool write_manual(const QString& pdf_path, const QStringList& chapter_paths);
