#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <vector>

// The 16-bit CRC the control unit uses for tank-table blocks, table checksums and password
// responses: polynomial 0x8408 (CRC-CCITT processed least significant bit first), no final inversion.
quint16 TableCrc(const char* data, qsizetype size, quint16 start = 0);
inline quint16 TableCrc(const QByteArray& data, quint16 start = 0) {
    return TableCrc(data.constData(), data.size(), start);
}

// The checksum of a whole table as the control unit reports it: the CRC over the volumes of all
// rows, each rounded to the nearest integer (ties to even) and taken as 4 bytes, most significant first.
quint16 TableVolumeChecksum(const std::vector<double>& volumes);
