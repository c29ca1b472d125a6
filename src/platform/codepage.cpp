#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToCp932(const QString& str)
{
    QStringEncoder enc("CP932");
    return enc(str);
}

QString FromCp932(const QByteArray& by)
{
    // One decoder per thread, made once (making one looks the codec up); it
    // keeps no state between calls because every call hands over whole texts
    // and ends with a flush.
    static thread_local QStringDecoder dec("CP932", QStringConverter::Flag::Stateless);
    return dec(by);
}

QString FromCp932(const char* psz, int nLen)
{
    return FromCp932(QByteArray(psz, nLen));
}
