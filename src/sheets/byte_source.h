#pragma once

#include <QByteArrayView>

#include <cstring>

namespace parlumo {

// Bytes read in pieces, front to back: an entry of a zip archive as it inflates, a text in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Fills `into` with up to `room` bytes (room > 0) and returns how many; 0 at the end. Raises
    // Error when the bytes cannot be read.
    virtual qsizetype read(char* into, qsizetype room) = 0;
};

// Bytes held in memory, which must outlive the source.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(QByteArrayView bytes) : bytes_(bytes) {}
    qsizetype read(char* into, qsizetype room) override {
        const qsizetype count = qMin(room, bytes_.size());
        if (count > 0)
            std::memcpy(into, bytes_.data(), static_cast<size_t>(count));
        bytes_ = bytes_.sliced(count);
        return count;
    }

private:
    QByteArrayView bytes_;
};

} // namespace parlumo
