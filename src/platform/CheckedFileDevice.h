#pragma once
// A write-only device over an open host file, for a writer that does not
// check its writes (Qt's PDF engine goes on past a full disk and ends
// "successfully" with a cut-off file). Bytes go to the file in large blocks,
// whole; the first failure stops all writing and is kept, with its errno, for
// the owner to look at. Finish makes the file durable and checks that it
// holds every byte written.

#include <QByteArray>
#include <QIODevice>

namespace vb {

class CheckedFileDevice : public QIODevice {
public:
    // Takes the descriptor of a new, empty file and opens the device on it.
    explicit CheckedFileDevice(int fd);
    ~CheckedFileDevice() override;
    CheckedFileDevice(const CheckedFileDevice&) = delete;
    CheckedFileDevice& operator=(const CheckedFileDevice&) = delete;

    // The errno of the first failure; 0 while every block reached the file.
    int Failure() const { return failure_; }
    // Writes what is held, syncs the file to the disk, checks its size and
    // closes it; answers the errno of the first failure, or 0.
    int Finish();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void Flush();
    void Fail(int errnoValue);

    int fd_;
    QByteArray held_;
    qint64 written_ = 0; // bytes taken from the writer
    int failure_ = 0;
};

} // namespace vb
