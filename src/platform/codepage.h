// Code page 932 (Shift-JIS as Windows writes it): the bytes of every text
// field of the data files. 0x5C stays a backslash; half-width katakana stay
// half-width.
#pragma once

#include <QByteArray>
#include <QString>

QByteArray ToCp932(const QString& str);
QString FromCp932(const QByteArray& by);
QString FromCp932(const char* psz, int nLen);
