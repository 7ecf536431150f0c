#pragma once

#include "ScannerSource.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>

namespace kvd {

// A folder of scanned sheets standing in for the scanner: each page is the next image file of the folder in
// name order, numbers counted as numbers ("sheet-2" before "sheet-10"). A file that cannot be read as a page
// is moved into the subfolder "done" at once; a page once the batch is done with it (settlePage, or the next
// acquirePage when nothing settled it). A page that could not be stored stays where it is, and is not handed
// out again before the next batch. A file of the same name in "done" is kept, the new one gets a numbered
// name. A file changed a moment ago is taken once it keeps still; one still growing after the patience is
// left for the next batch. Files that are no images (by their name's extension) and subfolders are left
// alone.
class ImageFolderSource : public ScannerSource
{
public:
    // A file that keeps changing for `patience` is left for the next batch.
    explicit ImageFolderSource(QString folder,
                               std::chrono::milliseconds patience = std::chrono::milliseconds(5000));

    QString folder() const { return m_folder; }

    QString description() const override;
    std::optional<ScanError> checkAvailable() override;
    // An empty folder gives NoDocuments; an image that cannot be read gives IoError naming the file (the
    // file is moved to "done" all the same, so the next call goes on with the next file).
    void beginBatch() override;
    ScanResult acquirePage() override;
    std::optional<ScanError> settlePage(bool done) override;
    QString sheetsReadFolder() const override; // the subfolder "done"

private:
    // File names are the bytes the folder holds, so that a name that is not UTF-8 text is read too.
    QByteArray nextFile() const;
    QByteArray path(const QByteArray& name) const;
    bool keptStill(const QByteArray& name) const;
    std::optional<ScanError> checkDoneFolder() const;
    std::optional<ScanError> moveToDone(const QByteArray& name);
    ScanError error(ScanStatus status, const QString& text) const;

    QString m_folder;
    std::chrono::milliseconds m_patience;
    QSet<QByteArray> m_taken;    // files handed out already whose move failed
    QSet<QByteArray> m_keptBack; // pages that could not be stored, left for the next batch
    QList<QByteArray> m_growing; // files left for the next batch as they were still being written
    QByteArray m_delivered;      // the page handed out last, until it is settled
};

} // namespace kvd
