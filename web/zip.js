// A zip archive of files kept as they are (stored, not compressed): PNGs gain nothing from
// deflate, and a stored archive needs only its headers and each file's CRC-32. `files` is a
// list of [name, Uint8Array]; names are ASCII; `date` is the files' time. Returns the
// archive's bytes.
function storedZip(files, date) {
  const crcTable = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  const crc32 = function (bytes) {
    let c = 0xffffffff;
    for (let i = 0; i < bytes.length; ++i) c = crcTable[(c ^ bytes[i]) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  // MS-DOS time and date, local time, two seconds a step; the format starts in 1980.
  const dosTime = (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1);
  const dosDate = ((Math.max(date.getFullYear(), 1980) - 1980) << 9) |
    ((date.getMonth() + 1) << 5) | date.getDate();
  const encoder = new TextEncoder();
  const entries = [];
  let localSize = 0;
  for (let i = 0; i < files.length; ++i) {
    const name = encoder.encode(files[i][0]);
    const data = files[i][1];
    entries.push({ name: name, data: data, crc: crc32(data), offset: localSize });
    localSize += 30 + name.length + data.length;
  }
  let centralSize = 0;
  for (let i = 0; i < entries.length; ++i) centralSize += 46 + entries[i].name.length;
  if (entries.length > 0xffff || localSize + centralSize > 0xffffffff) {
    throw new Error('too much for a zip archive without its 64-bit extension');
  }
  const archive = new Uint8Array(localSize + centralSize + 22);
  const view = new DataView(archive.buffer);
  let at = 0;
  const u16 = function (value) {
    view.setUint16(at, value, true);
    at += 2;
  };
  const u32 = function (value) {
    view.setUint32(at, value, true);
    at += 4;
  };
  // The fields a local header and a central one share, from "version needed" to the name's length.
  const common = function (entry) {
    u16(10);  // version 1.0 needed: stored files
    u16(0);  // no flags
    u16(0);  // stored
    u16(dosTime);
    u16(dosDate);
    u32(entry.crc);
    u32(entry.data.length);  // compressed size
    u32(entry.data.length);
    u16(entry.name.length);
  };
  for (let i = 0; i < entries.length; ++i) {
    const entry = entries[i];
    u32(0x04034b50);
    common(entry);
    u16(0);  // no extra field
    archive.set(entry.name, at);
    at += entry.name.length;
    archive.set(entry.data, at);
    at += entry.data.length;
  }
  for (let i = 0; i < entries.length; ++i) {
    const entry = entries[i];
    u32(0x02014b50);
    u16(0x031e);  // made by: Unix, 3.0
    common(entry);
    u16(0);  // no extra field
    u16(0);  // no comment
    u16(0);  // disk 0
    u16(0);  // internal attributes: binary
    u32(0x81a40000);  // external: a regular file, rw-r--r-- (0100644)
    u32(entry.offset);
    archive.set(entry.name, at);
    at += entry.name.length;
  }
  u32(0x06054b50);
  u16(0);  // this disk
  u16(0);  // the central directory's disk
  u16(entries.length);
  u16(entries.length);
  u32(centralSize);
  u32(localSize);
  u16(0);  // no comment
  return archive;
}
