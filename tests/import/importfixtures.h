#pragma once

#include "import/importtypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Shared pieces of the import tests: a host that records what the loaders report, and the file sets.

class RecordingHost : public importer::ImportHost {
public:
    QStringList messages;
    QStringList statuses;
    QStringList filesStarted;
    QList<importer::Position> positions;
    int pumps = 0;

    void message(const QString& text) override { messages << text; }
    void status(const QString& text) override { statuses << text; }
    void fileStarted(int index, const QString& name) override {
        filesStarted << QString::number(index) + ':' + name;
    }
    void position(const importer::Position& p) override { positions << p; }
    void pump() override { ++pumps; }
};

// Copies the committed file set `set` (a folder of tests/import/fixtures) into the Windows folder.
void copyFixtures(const QString& set, const QString& windowsFolder);

// Writes `lines` as Windows-1252 with the given line end (also after the last line).
void writeLines(const QString& windowsPath, const QStringList& lines, const QByteArray& end = "\r\n");

// A SIM line: fields by number, empty up to `count`; a text holding a comma is quoted.
QString simLine(const QList<QPair<int, QString>>& fields, int count);

// A fixed-width line of `length` characters with texts at 1-based positions.
QString fixedLine(int length, const QList<QPair<int, QString>>& parts);
