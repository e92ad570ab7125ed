#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QString>

// The page the benchmarks work on: an A4 sheet scanned at 300 dpi, white paper, lines of dark print and a
// little grey noise, the same every run.
namespace bench {

inline const QSize SheetSize(2480, 3508);

inline QImage makeSheet() {
    QImage sheet(SheetSize, QImage::Format_RGB32);
    sheet.fill(QColor(250, 250, 246));
    QPainter p(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(38);
    p.setFont(font);
    p.setPen(QColor(30, 30, 40));
    QRandomGenerator random(7);
    for (int y = 300; y < SheetSize.height() - 300; y += 60) {
        QString line;
        for (int i = 0; i < 70; ++i)
            line += random.bounded(6) == 0 ? QLatin1Char(' ')
                                           : QChar(QLatin1Char('a' + char(random.bounded(26))));
        p.drawText(250, y, line);
    }
    p.end();
    for (int i = 0; i < 40000; ++i) {
        const QPoint at(random.bounded(SheetSize.width()), random.bounded(SheetSize.height()));
        sheet.setPixel(at, qRgb(200, 200, 200));
    }
    return sheet;
}

} // namespace bench
