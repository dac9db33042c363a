// Small helpers shared by the fuzz targets: reading typed values off the front of an input.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ctb::fuzz {

// The input still to be read. Reading past its end gives zeros and empty texts.
struct Input {
    const uint8_t* data;
    size_t size;

    uint8_t byte() {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }
    template <typename T> T raw() {
        T value{};
        const size_t n = size < sizeof value ? size : sizeof value;
        std::memcpy(&value, data, n);
        data += n;
        size -= n;
        return value;
    }
    // Up to `max` bytes, as they are.
    QByteArray bytes(size_t max) {
        const size_t n = size < max ? size : max;
        QByteArray out(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
        data += n;
        size -= n;
        return out;
    }
    QString rest() { return QString::fromUtf8(bytes(size)); }
};

} // namespace ctb::fuzz
