// The zip of the observation files: entries stored as they are (they are small text files, and
// compressing in a page would cost more time than it saves), with the CRC-32 that the engine worked
// out while writing them, a fixed date (1980-01-01 00:00, the earliest a zip can hold) so that the same
// files give the same bytes, and names in UTF-8. ZIP64 records are added when an entry or the archive
// reaches 4 GiB or 65,535 entries. The result is a Blob over the files' own Blobs: nothing is copied.
'use strict';

const ZIP_DOS_TIME = 0;
const ZIP_DOS_DATE = (0 << 9) | (1 << 5) | 1;
const ZIP_LIMIT = 0xffffffff;
const ZIP_UTF8 = 0x0800;

// entries: [{name, size, crc, blob}] -> Blob (application/zip)
function zipStore(entries) {
  const encoder = new TextEncoder();
  const parts = [];
  const central = [];
  let offset = 0;
  for (const entry of entries) {
    const name = encoder.encode(entry.name);
    const big = entry.size >= ZIP_LIMIT || offset >= ZIP_LIMIT;
    const extra = big ? zip64Extra(entry.size, null) : new Uint8Array(0);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, 0x04034b50, true);
    local.setUint16(4, big ? 45 : 20, true);
    local.setUint16(6, ZIP_UTF8, true);
    local.setUint16(8, 0, true); // stored
    local.setUint16(10, ZIP_DOS_TIME, true);
    local.setUint16(12, ZIP_DOS_DATE, true);
    local.setUint32(14, entry.crc, true);
    local.setUint32(18, big ? ZIP_LIMIT : entry.size, true);
    local.setUint32(22, big ? ZIP_LIMIT : entry.size, true);
    local.setUint16(26, name.length, true);
    local.setUint16(28, extra.length, true);
    parts.push(local, name, extra, entry.blob);
    central.push({ name, entry, at: offset, big });
    offset += 30 + name.length + extra.length + entry.size;
  }
  const centralStart = offset;
  for (const { name, entry, at, big } of central) {
    const extra = big ? zip64Extra(entry.size, at) : new Uint8Array(0);
    const header = new DataView(new ArrayBuffer(46));
    header.setUint32(0, 0x02014b50, true);
    header.setUint16(4, big ? 45 : 20, true); // made by: MS-DOS attributes
    header.setUint16(6, big ? 45 : 20, true);
    header.setUint16(8, ZIP_UTF8, true);
    header.setUint16(10, 0, true);
    header.setUint16(12, ZIP_DOS_TIME, true);
    header.setUint16(14, ZIP_DOS_DATE, true);
    header.setUint32(16, entry.crc, true);
    header.setUint32(20, big ? ZIP_LIMIT : entry.size, true);
    header.setUint32(24, big ? ZIP_LIMIT : entry.size, true);
    header.setUint16(28, name.length, true);
    header.setUint16(30, extra.length, true);
    header.setUint32(42, big ? ZIP_LIMIT : at, true);
    parts.push(header, name, extra);
    offset += 46 + name.length + extra.length;
  }
  const centralSize = offset - centralStart;
  const count = entries.length;
  if (count >= 0xffff || centralStart >= ZIP_LIMIT || centralSize >= ZIP_LIMIT) {
    const end64 = new DataView(new ArrayBuffer(56 + 20));
    end64.setUint32(0, 0x06064b50, true);
    end64.setBigUint64(4, 44n, true);
    end64.setUint16(12, 45, true);
    end64.setUint16(14, 45, true);
    end64.setBigUint64(24, BigInt(count), true);
    end64.setBigUint64(32, BigInt(count), true);
    end64.setBigUint64(40, BigInt(centralSize), true);
    end64.setBigUint64(48, BigInt(centralStart), true);
    end64.setUint32(56, 0x07064b50, true); // its locator
    end64.setBigUint64(64, BigInt(offset), true);
    end64.setUint32(72, 1, true);
    parts.push(end64);
  }
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, 0x06054b50, true);
  end.setUint16(8, Math.min(count, 0xffff), true);
  end.setUint16(10, Math.min(count, 0xffff), true);
  end.setUint32(12, Math.min(centralSize, ZIP_LIMIT), true);
  end.setUint32(16, Math.min(centralStart, ZIP_LIMIT), true);
  parts.push(end);
  return new Blob(parts, { type: 'application/zip' });
}

// The ZIP64 field: both sizes, and in the central directory the entry's offset.
function zip64Extra(size, at) {
  const length = at === null ? 16 : 24;
  const extra = new DataView(new ArrayBuffer(4 + length));
  extra.setUint16(0, 0x0001, true);
  extra.setUint16(2, length, true);
  extra.setBigUint64(4, BigInt(size), true);
  extra.setBigUint64(12, BigInt(size), true);
  if (at !== null) extra.setBigUint64(20, BigInt(at), true);
  return new Uint8Array(extra.buffer);
}
