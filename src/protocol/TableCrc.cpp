#include "TableCrc.h"

#include <algorithm>
#include <cmath>

quint16 TableCrc(const char* data, qsizetype size, quint16 start) {
    // Byte-wise form of the reflected CRC: no table, and the same few operations the unit performs.
    quint8 high = quint8(start >> 8);
    quint8 low = quint8(start & 0xFF);
    for (qsizetype i = 0; i < size; ++i) {
        const quint8 e = quint8(data[i]) ^ low;
        const quint8 f = quint8((e ^ (e >> 4)) & 0x0F);
        const quint8 g = quint8((e & 0x0F) | (f << 4));
        low = quint8(high ^ quint8(g << 3) ^ f);
        high = quint8(g ^ (f >> 1));
    }
    return quint16((high << 8) | low);
}

quint16 TableVolumeChecksum(const std::vector<double>& volumes) {
    QByteArray bytes;
    bytes.reserve(qsizetype(volumes.size() * 4));
    for (const double volume : volumes) {
        // nearbyint rounds ties to even in the default rounding mode; the clamp keeps garbage from
        // turning into undefined behaviour.
        const double rounded =
            std::isnan(volume) ? 0.0 : std::clamp(std::nearbyint(volume), -2147483648.0, 2147483647.0);
        const auto value = quint32(qint32(rounded));
        for (int shift = 24; shift >= 0; shift -= 8) bytes.append(char((value >> shift) & 0xFF));
    }
    return TableCrc(bytes);
}
