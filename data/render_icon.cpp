// Renders the program's scalable icon into the PNG sizes of the hicolor
// theme: render_icon SVG OUTDIR SIZE... writes OUTDIR/<n>x<n>/apps/kvpc.png.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv)
{
    // No display is needed to paint into an image.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        fprintf(stderr, "usage: render_icon SVG OUTDIR SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        fprintf(stderr, "render_icon: %s is not a readable SVG image\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int n = atoi(argv[i]);
        if (n <= 0 || n > 1024) {
            fprintf(stderr, "render_icon: bad size %s\n", argv[i]);
            return 2;
        }
        QImage image(n, n, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter);
        painter.end();
        const QString strDir = QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[2])).arg(n);
        if (!QDir().mkpath(strDir) || !image.save(strDir + QStringLiteral("/kvpc.png"))) {
            fprintf(stderr, "render_icon: cannot write %s/kvpc.png\n", strDir.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
