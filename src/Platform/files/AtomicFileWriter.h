#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

struct stat;

namespace vellumark {

class Error;

// Replaces a file whole or not at all. The new content goes into a temporary
// file beside the destination, written straight to the system (no buffer of
// our own, so no write can fail unseen at a late flush); every write, the
// sync and the close are checked, and only when all of them succeeded is the
// temporary file renamed over the destination, with the destination's
// permissions and owner. On any failure the destination keeps its old
// bytes, the temporary file is removed, and errorString() holds the reason.
//
// A destination that is there already is replaced only when it is a regular
// file that is not locked (its owner's write permission off), that this user
// may write, and whose owner and group the new file can keep. A link is
// followed to the end of its chain: the real file is replaced, every link
// stays as it was. A hard-linked file becomes a file of its own.
//
// Either hand over the whole content (writeFileAtomically), or open, stream
// into the device (a QImageWriter, a QTextStream, write()) and commit().
class AtomicFileWriter final : public QIODevice {
public:
    explicit AtomicFileWriter(QString path);
    // A writer that was not committed removes its temporary file.
    ~AtomicFileWriter() override;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Makes the temporary file; mode must be WriteOnly. False when it
    // cannot be made (a missing folder, no permission) or the destination
    // may not be replaced (above). Removes this writer's own temporary files
    // of the destination that a killed save left and no writer holds.
    bool open(OpenMode mode = WriteOnly) override;
    // Syncs the temporary file and renames it over the destination. False,
    // with the destination untouched, when anything failed since open().
    bool commit();
    // Gives up: the temporary file is removed, the destination untouched.
    void cancel();

    // The file that commit() replaces (the end of the chain when the path is a link).
    const QString& destination() const { return m_destination; }
    // The temporary file's descriptor while open, for the caller's own
    // questions about the file that will become the destination.
    int handle() const { return m_descriptor; }
    // The system's error number of the first failure; 0 while none.
    int systemError() const { return m_systemError; }
    // The failure as an error of the "QFileDevice" domain: the description
    // is the system's message, the path travels as "NSFilePath".
    Error error() const;

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxLength) override;
    qint64 writeData(const char* data, qint64 length) override;

private:
    void fail(int systemError, QFileDevice::FileError kind, const QString& reason = {});
    // False, with the reason, when the file that is there may not be replaced.
    bool mayReplace(const struct stat& existing);
    void removeTemporary();

    QString m_path;
    QString m_destination;
    QString m_temporary;
    int m_descriptor = -1;
    int m_systemError = 0;
    QFileDevice::FileError m_kind = QFileDevice::NoError;
};

// Replaces the file's content with the bytes, whole or not at all. Throws
// Error (AtomicFileWriter::error()) with the system's message.
void writeFileAtomically(const QString& path, const QByteArray& bytes);

// The absolute path at the end of the path's chain of symbolic links (each
// relative link read against its own folder), or the path itself when it is
// no link. A chain that does not end (a loop) gives an empty path.
QString resolvedLinkChain(const QString& path);

// Removes the temporary files that writers of the file left beside it when
// they were killed (".<name>.<8 letters or digits>.tmp", regular files that
// no writer holds); nothing else in the folder is touched.
void removeLeftoverTemporaries(const QString& path);

} // namespace vellumark
