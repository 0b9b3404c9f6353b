// Navigation meshes kept on disk between runs (see NavMeshCache.h).
#include "platform/nav/NavMeshCache.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "DetourAlloc.h"
#include "DetourNavMesh.h"

namespace platform {
namespace {

// Stores a built mesh as one binary file named by a hash of its input, and reads it back.
// NavMeshCacheKeyOf runs the settings and geometry through Hasher; SaveCachedNavMesh writes magic,
// format, key, mesh parameters, counts and the raw tiles, closed by a checksum; LoadCachedNavMesh
// checks these in the same order and rebuilds the mesh tile by tile. Put and Reader must therefore
// handle the same fields with the same widths, and a change of layout needs a new
// kNavMeshCacheFormat.
constexpr char kMagic[8] = {'M', 'V', 'K', 'N', 'A', 'V', 'C', '1'};
constexpr std::uint32_t kNavMeshCacheFormat = 1;
constexpr std::uint32_t kLargestTile = 64u << 20;  // bytes; a larger size is damage

// Two 64-bit lanes over a stream of 64-bit words: fast, and 128 bits make an accidental
// match between two levels out of the question.
class Hasher {
 public:
  // The result depends on the order of the words, so values must be fed in a fixed order.
  void Word(std::uint64_t w) {
    a_ = Rotl((a_ ^ w) * 0x9E3779B97F4A7C15ull, 29) * 0xBF58476D1CE4E5B9ull;
    b_ = Rotl((b_ + w) * 0x94D049BB133111EBull, 31) ^ (b_ >> 17);
    b_ *= 0xD6E8FEB86659FD93ull;
  }
  // Hashes the bit pattern, so 0.0 and -0.0 count as different; that costs a rebuild at worst, not
  // a wrong mesh.
  void Float(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Word(bits);
  }
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      Word(w);
    }
    // The last 0 to 7 bytes, padded with zeros. On a little-endian machine they leave the top byte
    // free for the size, so trailing zeros still count: 11 bytes make one full word and a tail of
    // 3 bytes with 11 in its top byte.
    std::uint64_t tail = 0;
    std::memcpy(&tail, p + i, size - i);
    Word(tail ^ (static_cast<std::uint64_t>(size) << 56));
  }
  NavMeshCacheKey Key() const {
    // A last mix, so that nearby inputs end far apart.
    auto fin = [](std::uint64_t h) {
      h ^= h >> 33;
      h *= 0xFF51AFD7ED558CCDull;
      h ^= h >> 33;
      return h;
    };
    // Mixing a_ into the second half makes it depend on both lanes.
    return {fin(a_), fin(b_ ^ a_)};
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
  std::uint64_t a_ = 0x243F6A8885A308D3ull, b_ = 0x13198A2E03707344ull;
};

// Half of the key is enough here: it has to reveal damage, not tell levels apart.
std::uint64_t Checksum(const unsigned char* data, size_t size) {
  Hasher h;
  h.Bytes(data, size);
  return h.Key().a;
}

// Appends the value's raw bytes in the machine's own order and without padding. The width follows
// T, so callers cast to fixed-width types that match what the loader reads.
template <class T>
void Put(std::vector<unsigned char>& out, const T& v) {
  const size_t at = out.size();
  out.resize(at + sizeof v);
  std::memcpy(out.data() + at, &v, sizeof v);
}

// Reads the file's fields in order; any read past the end marks the whole file short.
class Reader {
 public:
  Reader(const unsigned char* data, size_t size) : p_(data), left_(size) {}
  template <class T>
  bool Get(T& v) {
    // Leaves `v` and the position as they were. The mark stays set, so a caller can read a row of
    // fields and check isShort once at the end.
    if (left_ < sizeof v) {
      short_ = true;
      return false;
    }
    std::memcpy(&v, p_, sizeof v);
    p_ += sizeof v;
    left_ -= sizeof v;
    return true;
  }
  // Gives a pointer into the buffer itself, without a copy; it is good for as long as that buffer
  // lives.
  const unsigned char* Take(size_t n) {
    if (left_ < n) {
      short_ = true;
      return nullptr;
    }
    const unsigned char* at = p_;
    p_ += n;
    left_ -= n;
    return at;
  }
  bool isShort() const { return short_; }

 private:
  const unsigned char* p_;
  size_t left_;
  bool short_ = false;
};

}  // namespace

std::string NavMeshCacheKey::Hex() const {
  // Two numbers of 16 digits and the closing zero. Leading zeros are kept, so the names have one
  // length and the halves cannot run together.
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                static_cast<unsigned long long>(b));
  return text;
}

// Hashes the settings as given, before BuildNavMesh clamps them. The versions and type sizes come
// first because the tiles are stored as raw memory, which another layout could not read.
NavMeshCacheKey NavMeshCacheKeyOf(const NavMeshGeometry& geometry,
                                  const NavMeshBuildSettings& settings) {
  Hasher h;
  h.Word(kNavMeshCacheFormat);
  h.Word(kNavMeshBuildRevision);
  h.Word(DT_NAVMESH_VERSION);
  h.Word(sizeof(dtPolyRef));
  h.Word(sizeof(void*));
  // Every setting but the thread count, which never changes the mesh.
  for (float f :
       {settings.agentRadius, settings.agentHeight, settings.agentClimb, settings.agentSlope,
        settings.cellSize, settings.cellHeight, settings.minRegionArea})
    h.Float(f);
  h.Word(static_cast<std::uint64_t>(settings.tileCells));
  // Counts go in ahead of their items, so that the end of one list cannot pass for the start of
  // the next.
  h.Word(geometry.terrains.size());
  for (const auto& t : geometry.terrains) {
    for (float f : {t.origin.x, t.origin.y, t.origin.z, t.sizeX, t.sizeZ})
      h.Float(f);
    h.Word(static_cast<std::uint64_t>(t.resolution));
    h.Word(t.heights.size());
    h.Bytes(t.heights.data(), t.heights.size() * sizeof(float));
  }
  h.Word(geometry.solids.size());
  for (const auto& s : geometry.solids) {
    h.Word(static_cast<std::uint64_t>(s.kind));
    for (float f :
         {s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y, s.rotation.z,
          s.rotation.w, s.halfExtents.x, s.halfExtents.y, s.halfExtents.z, s.radius, s.halfHeight})
      h.Float(f);
    h.Word(static_cast<std::uint64_t>(s.axis));
  }
  return h.Key();
}

std::string UserNavMeshCacheFolder() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // A relative path is ignored, as the XDG rules ask, and the home folder is tried instead.
  if (xdg && *xdg == '/') return std::string(xdg) + "/morvak/navmesh";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.cache/morvak/navmesh";
  // An empty folder name makes LoadCachedNavMesh report a plain miss.
  return {};
}

std::string NavMeshCacheFile(const std::string& folder, const NavMeshCacheKey& key) {
  return folder + "/" + key.Hex() + ".navmesh";
}

// Null with an empty `problem` is a miss; null with a text means a file was there but could not be
// used. Either way the caller has no mesh and has to build one.
DetourMeshPtr LoadCachedNavMesh(const std::string& folder, const NavMeshCacheKey& key,
                                NavMeshBuildStats& stats, std::string& problem) {
  problem.clear();
  if (folder.empty()) return nullptr;
  const std::string file = NavMeshCacheFile(folder, key);
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;  // not cached yet
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  auto bad = [&](const std::string& why) -> DetourMeshPtr {
    problem = file + ": " + why;
    return nullptr;
  };
  if (in.bad()) return bad("read error");
  // Also keeps the subtraction for `body` from wrapping below zero.
  if (bytes.size() < sizeof kMagic + sizeof(std::uint64_t)) return bad("truncated");
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return bad("not a mesh cache file");
  const size_t body = bytes.size() - sizeof(std::uint64_t);
  std::uint64_t stored;
  std::memcpy(&stored, bytes.data() + body, sizeof stored);
  // Checked before any field is used, so the checks further down deal with a file that is whole
  // but does not fit.
  if (stored != Checksum(bytes.data(), body)) return bad("damaged or truncated (checksum)");

  Reader r(bytes.data() + sizeof kMagic, body - sizeof kMagic);
  std::uint32_t format = 0;
  NavMeshCacheKey fileKey;
  dtNavMeshParams params{};
  std::int32_t tileCount = 0, polygons = 0;
  r.Get(format);
  if (format != kNavMeshCacheFormat) return bad("made by another version of the game");
  r.Get(fileKey.a);
  r.Get(fileKey.b);
  // The name already holds the key; this catches a file that was renamed or copied over another.
  if (!r.isShort() && !(fileKey == key)) return bad("stale (made for other geometry)");
  for (float* f :
       {&params.orig[0], &params.orig[1], &params.orig[2], &params.tileWidth, &params.tileHeight})
    r.Get(*f);
  r.Get(params.maxTiles);
  r.Get(params.maxPolys);
  r.Get(tileCount);
  r.Get(polygons);
  if (r.isShort()) return bad("truncated");
  if (tileCount < 0 || tileCount > params.maxTiles || params.maxTiles <= 0 || polygons <= 0)
    return bad("damaged (impossible counts)");

  DetourMeshPtr mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&params))) return bad("damaged (mesh parameters)");
  for (std::int32_t i = 0; i < tileCount; ++i) {
    std::uint32_t size = 0;
    // The upper limit also keeps the size within an int for addTile.
    if (!r.Get(size) || size == 0 || size > kLargestTile) return bad("damaged (tile size)");
    const unsigned char* data = r.Take(size);
    if (!data) return bad("truncated");
    // The mesh needs its own block: it releases tiles with dtFree and writes its links into them,
    // while `bytes` ends with this function.
    auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!copy) return bad("out of memory");
    std::memcpy(copy, data, size);
    if (dtStatusFailed(
            mesh->addTile(copy, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
      // A refused tile stays with the caller. The tiles added before it go with `mesh` when that
      // is destroyed on return.
      dtFree(copy);
      return bad("damaged (tile " + std::to_string(i) + ")");
    }
  }
  // Fills in the two counts alone; the other fields keep the caller's values.
  stats.tiles = tileCount;
  stats.polygons = polygons;
  return mesh;
}

// stats.polygons must be above zero, because the loader refuses a file without polygons.
bool SaveCachedNavMesh(const std::string& folder, const NavMeshCacheKey& key, const dtNavMesh& mesh,
                       const NavMeshBuildStats& stats, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<const dtMeshTile*> tiles;
  // The mesh has maxTiles slots and those without a tile have no header, so the slots in use are
  // gathered first and their number can be written ahead of the data.
  for (int i = 0; i < mesh.getMaxTiles(); ++i)
    if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0)
      tiles.push_back(t);
  const dtNavMeshParams& params = *mesh.getParams();
  std::vector<unsigned char> out(kMagic, kMagic + sizeof kMagic);
  Put(out, kNavMeshCacheFormat);
  Put(out, key.a);
  Put(out, key.b);
  for (float f :
       {params.orig[0], params.orig[1], params.orig[2], params.tileWidth, params.tileHeight})
    Put(out, f);
  Put(out, static_cast<std::int32_t>(params.maxTiles));
  Put(out, static_cast<std::int32_t>(params.maxPolys));
  Put(out, static_cast<std::int32_t>(tiles.size()));
  Put(out, static_cast<std::int32_t>(stats.polygons));
  for (const dtMeshTile* t : tiles) {
    Put(out, static_cast<std::uint32_t>(t->dataSize));
    out.insert(out.end(), t->data, t->data + t->dataSize);
  }
  // The checksum is worked out before Put grows the buffer, so it covers everything ahead of
  // itself, magic included.
  Put(out, Checksum(out.data(), out.size()));

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    error = folder + ": cannot be made (" + ec.message() + ")";
    return false;
  }
  const std::string file = NavMeshCacheFile(folder, key);
  // Written beside the target so that the rename stays on one file system; the process id keeps
  // two running processes off the same temporary file.
  const std::string temp = file + ".part" + std::to_string(getpid());
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Pushes buffered bytes out now, so that a full disk shows in the test below and not unnoticed
    // on closing.
    f.flush();
    if (!f) {
      f.close();
      fs::remove(temp, ec);
      error = temp + ": cannot be written";
      return false;
    }
  }
  // The rename swaps the whole file in at once, so another process finds the old file, the new one
  // or none, but not half of one. The stream was closed by the end of its block.
  fs::rename(temp, file, ec);
  if (ec) {
    fs::remove(temp, ec);
    error = file + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace platform
