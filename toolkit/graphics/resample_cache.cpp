// Keyed cache of resampled images: buckets by a 16-bit hash of the key, a least-recently-used list, byte and entry limits.
#include <cstring>

#include "toolkit/base/memory.h"
#include "toolkit/graphics/copybits.h"

// Each entry sits in two lists at once: its bucket's chain through bucketPrev and bucketNext, and
// the order of use through older and newer. It owns its key and data blocks, which FreeEntry
// releases with it.
struct KivoCacheEntry {
  uint16_t hash;
  int32_t keyLength;
  uint8_t* key;
  int32_t dataLength;
  uint8_t* data;
  KivoCacheEntry* bucketPrev;
  KivoCacheEntry* bucketNext;
  KivoCacheEntry* older;
  KivoCacheEntry* newer;
};

namespace {

// The hash in the entry must still be the one it was linked under: it picks the head or tail to
// repair when the entry stands at an end of its chain.
void UnlinkBucket(KivoKeyedCache* c, KivoCacheEntry* e) {
  if (e->bucketPrev) e->bucketPrev->bucketNext = e->bucketNext;
  else c->bucketHead[e->hash] = e->bucketNext;
  if (e->bucketNext) e->bucketNext->bucketPrev = e->bucketPrev;
  else c->bucketTail[e->hash] = e->bucketPrev;
  e->bucketPrev = e->bucketNext = nullptr;
}

void LinkBucketFront(KivoKeyedCache* c, KivoCacheEntry* e) {
  e->bucketPrev = nullptr;
  e->bucketNext = c->bucketHead[e->hash];
  if (e->bucketNext) e->bucketNext->bucketPrev = e;
  else c->bucketTail[e->hash] = e;
  c->bucketHead[e->hash] = e;
}

void UnlinkRecency(KivoKeyedCache* c, KivoCacheEntry* e) {
  if (e->older) e->older->newer = e->newer;
  else c->oldest = e->newer;
  if (e->newer) e->newer->older = e->older;
  else c->newest = e->older;
  e->older = e->newer = nullptr;
}

void LinkNewest(KivoKeyedCache* c, KivoCacheEntry* e) {
  e->newer = nullptr;
  e->older = c->newest;
  if (c->newest) c->newest->newer = e;
  else c->oldest = e;
  c->newest = e;
}

// Copes with a half-built entry whose key or data block could not be had. It unlinks nothing, so
// in a cache that lives on, the entry must leave both lists first.
void FreeEntry(KivoCacheEntry* e) {
  if (e->key) KivoDisposeBlock(e->key);
  if (e->data) KivoDisposeBlock(e->data);
  KivoDisposeBlock(e);
}

// The hash only picks the chain; the length and bytes of the key decide the match. A hit changes
// the cache: the entry moves to the front of its chain and to the newest end.
KivoCacheEntry* Find(KivoKeyedCache* c, uint16_t hash, int32_t keyLength, const void* key) {
  if (!c || !key || keyLength < 0) return nullptr;
  for (KivoCacheEntry* e = c->bucketHead[hash]; e; e = e->bucketNext) {
    if (e->keyLength == keyLength && std::memcmp(e->key, key, static_cast<size_t>(keyLength)) == 0) {
      UnlinkBucket(c, e);
      LinkBucketFront(c, e);
      UnlinkRecency(c, e);
      LinkNewest(c, e);
      return e;
    }
  }
  return nullptr;
}

uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

// Sets only the limits and the callback; the empty lists and zero totals come from the cleared
// block. A limit of zero or less means no limit, and a null callback lets any entry go.
KivoKeyedCache* KivoCacheNew(int32_t byteLimit, int32_t entryLimit, KivoCacheEvictProc mayEvict) {
  auto* c = reinterpret_cast<KivoKeyedCache*>(KivoNewBlockClear(sizeof(KivoKeyedCache), FourCC("KiH1")));
  if (!c) return nullptr;
  c->byteLimit = byteLimit;
  c->entryLimit = entryLimit;
  c->mayEvict = mayEvict;
  return c;
}

void KivoCacheDispose(KivoKeyedCache* cache) {
  if (!cache) return;
  for (KivoCacheEntry* e = cache->oldest; e;) {
    // Read before the entry is freed, since the link lives inside it.
    KivoCacheEntry* next = e->newer;
    FreeEntry(e);
    e = next;
  }
  KivoDisposeBlock(cache);
}

// Only the first 20 bytes count, and a shorter key is padded with zeros. Bit 0 of the first word
// becomes bit 15, and the other four words fold into the low 15 bits: the bytes 01 00 00 00 05
// give 0x8005.
uint16_t KivoCacheHash(const void* key, int32_t keyLength) {
  uint8_t words[20] = {};
  std::memcpy(words, key, static_cast<size_t>(keyLength < 20 ? (keyLength < 0 ? 0 : keyLength) : 20));
  uint32_t index = (Word(words) & 1u) << 15;
  for (int i = 1; i < 5; ++i) {
    const uint32_t w = Word(words + 4 * i);
    index ^= ((w >> 16) & 0x7FFFu) ^ (w & 0x7FFFu);
  }
  return static_cast<uint16_t>(index);
}

// Returns the full stored length even when the buffer took less, so a caller compares it with the
// length it expects. A miss returns 0.
int32_t KivoCacheGet(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key, int32_t bufferLength,
                     void* buffer) {
  KivoCacheEntry* e = Find(cache, hash, keyLength, key);
  if (!e) return 0;
  const int32_t n = bufferLength < e->dataLength ? bufferLength : e->dataLength;
  if (buffer && n > 0) std::memcpy(buffer, e->data, static_cast<size_t>(n));
  return e->dataLength;
}

// Returns the bytes stored from the offset on, not the number copied.
int32_t KivoCacheGetAt(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key,
                       int32_t bufferLength, void* buffer, int32_t offset) {
  KivoCacheEntry* e = Find(cache, hash, keyLength, key);
  if (!e || offset < 0) return 0;
  const int32_t rest = e->dataLength - offset;
  if (rest <= 0) return 0;
  const int32_t n = bufferLength < rest ? bufferLength : rest;
  if (buffer && n > 0) std::memcpy(buffer, e->data + offset, static_cast<size_t>(n));
  return rest;
}

void KivoCacheMakeRoom(KivoKeyedCache* cache) {
  if (!cache) return;
  int32_t refusals = 0;
  while (cache->oldest && ((cache->byteLimit > 0 && cache->bytesHeld > cache->byteLimit) ||
                           (cache->entryLimit > 0 && cache->entryCount > cache->entryLimit))) {
    KivoCacheEntry* e = cache->oldest;
    if (cache->mayEvict && !cache->mayEvict(e->data)) {
      UnlinkRecency(cache, e);
      LinkNewest(cache, e);
      // A refused entry has moved to the newest end, so the next one gets asked. Once as many
      // refusals in a row as there are entries have come in, all have refused and the loop must
      // stop.
      if (++refusals >= cache->entryCount) break;
      continue;
    }
    refusals = 0;
    UnlinkRecency(cache, e);
    UnlinkBucket(cache, e);
    cache->bytesHeld -= e->keyLength + e->dataLength;
    --cache->entryCount;
    FreeEntry(e);
  }
}

// With null data the block is allocated but left unfilled, for KivoCachePutPieces to write. An
// equal key is not looked for: the new entry goes to the front of the chain, where Find meets it
// first.
bool KivoCacheAdd(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key, int32_t dataLength,
                  const void* data) {
  if (!cache || keyLength < 0 || dataLength < 0) return false;
  auto* e = reinterpret_cast<KivoCacheEntry*>(KivoNewBlockClear(sizeof(KivoCacheEntry), FourCC("kih1")));
  if (!e) return false;
  e->hash = hash;
  e->keyLength = keyLength;
  e->dataLength = dataLength;
  e->key = reinterpret_cast<uint8_t*>(KivoNewBlock(keyLength > 0 ? keyLength : 1, FourCC("kih2")));
  e->data = reinterpret_cast<uint8_t*>(KivoNewBlock(dataLength > 0 ? dataLength : 1, FourCC("kih3")));
  if (!e->key || !e->data) {
    FreeEntry(e);
    return false;
  }
  if (keyLength > 0) std::memcpy(e->key, key, static_cast<size_t>(keyLength));
  if (data && dataLength > 0) std::memcpy(e->data, data, static_cast<size_t>(dataLength));
  LinkNewest(cache, e);
  LinkBucketFront(cache, e);
  cache->bytesHeld += keyLength + dataLength;
  ++cache->entryCount;
  return true;
}

bool KivoCachePut(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key, int32_t dataLength,
                  const void* data) {
  if (!cache) return false;
  // Room is made before the insert, so the new entry itself may pass a limit until the next call.
  KivoCacheMakeRoom(cache);
  return KivoCacheAdd(cache, hash, keyLength, key, dataLength, data);
}

bool KivoCachePutPieces(KivoKeyedCache* cache, uint16_t hash, int32_t keyLength, const void* key, int32_t count,
                        const int32_t* lengths, const void* const* pieces) {
  if (!cache) return false;
  // Summed in 64 bits so that a total too large for the 32-bit length is refused instead of
  // wrapping.
  int64_t total = 0;
  for (int32_t i = 0; i < count; ++i) total += lengths[i];
  if (total > 0x7FFFFFFF) return false;
  KivoCacheMakeRoom(cache);
  if (!KivoCacheAdd(cache, hash, keyLength, key, static_cast<int32_t>(total), nullptr)) return false;
  // KivoCacheAdd has just linked its entry as the newest, which is how the block to fill is found.
  uint8_t* out = cache->newest->data;
  for (int32_t i = 0; i < count; ++i) {
    std::memcpy(out, pieces[i], static_cast<size_t>(lengths[i]));
    out += lengths[i];
  }
  return true;
}
