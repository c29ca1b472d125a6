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
    QStringDecoder dec("CP932");
    return dec(by);
}

QString FromCp932(const char* psz, int nLen)
{
    return FromCp932(QByteArray(psz, nLen));
}
