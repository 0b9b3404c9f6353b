// Navigation meshes kept on disk between runs, so that a level's mesh is built once for its
// content and read back afterwards. A cached mesh is one file in the cache folder, named by
// the key: a 128-bit hash of the static geometry and the build settings (and of the builder's
// revision and the mesh data format), so a level whose geometry or settings changed simply
// misses. A file is checked whole before any of it is used; a damaged, truncated or stale one
// is reported in one warning line and built again (and the new build replaces it).
//
// The file (native byte order; it never leaves the machine that wrote it):
//   "MVKNAVC1"  magic, 8 bytes
//   u32         format (kNavMeshCacheFormat)
//   u64 u64     the key
//   f32 x5      params: origin x, y, z, tile width, tile height
//   i32 x2      params: max tiles, max polygons per tile
//   i32 i32     tile count, polygon count
//   per tile:   u32 size, then that many bytes of Detour tile data
//   u64         checksum of everything before it
// Saves go to a temporary file renamed into place, so a reader never sees half a file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshGeometry.h"

namespace platform {

struct NavMeshCacheKey {
  std::uint64_t a = 0, b = 0;
  bool operator==(const NavMeshCacheKey&) const = default;
  std::string Hex() const;  // 32 hex digits: the file's name
};

NavMeshCacheKey NavMeshCacheKeyOf(const NavMeshGeometry& geometry,
                                  const NavMeshBuildSettings& settings);

// The user's cache folder for meshes: $XDG_CACHE_HOME/morvak/navmesh, else
// $HOME/.cache/morvak/navmesh; empty when neither variable is set (nothing is cached).
std::string UserNavMeshCacheFolder();

// The file a key is kept in.
std::string NavMeshCacheFile(const std::string& folder, const NavMeshCacheKey& key);

// The mesh cached under `key`, with its tile and polygon counts in `stats`; null when there
// is none. A file that is there but cannot be used sets `problem` (what is wrong, with the
// file's path) and returns null.
DetourMeshPtr LoadCachedNavMesh(const std::string& folder, const NavMeshCacheKey& key,
                                NavMeshBuildStats& stats, std::string& problem);

// Stores `mesh` under `key`; false with `error` set when the folder or file cannot be written.
bool SaveCachedNavMesh(const std::string& folder, const NavMeshCacheKey& key, const dtNavMesh& mesh,
                       const NavMeshBuildStats& stats, std::string& error);

}  // namespace platform
