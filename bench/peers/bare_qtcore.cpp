// The peer of the start benchmark: a QtCore program that does nothing but
// start its application object and print a line.
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    fputs("bare 1\n", stdout);
    return 0;
}
