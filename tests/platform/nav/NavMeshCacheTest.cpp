// The mesh cache: a level's mesh is built once and read back, and a cache file that is
// damaged, cut short, stale or not a cache file at all is never used: it is reported and the
// mesh built again, and the new build replaces it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NavFixture.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshGeometry.h"
#include "support/TempDir.h"

namespace nav_test {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A ground with a wall across the middle that paths must go round.
NavMeshGeometry Level(float wallZ = 0) {
  NavMeshGeometry geo;
  geo.AddGround(-15, -15, 15, 15);
  geo.AddBox({0, 1, wallZ}, {20, 2, 1});
  return geo;
}

std::vector<char> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteAll(const fs::path& file, const std::vector<char>& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class NavCacheTest : public NavTest {
 protected:
  TempDir dir{"morvak-navcache"};
  std::string folder() const { return (dir.path() / "navmesh").string(); }
  // Builds `geo` in a fresh service that caches in the test's folder; the path across the
  // wall on that mesh.
  NavMeshPath BuildAndPath(const NavMeshGeometry& geo, NavMeshBuildStats& stats) {
    testing_support::TestWorld other;
    auto& service = other->GetService<NavMeshService>();
    service.cacheFolder = folder();
    EXPECT_TRUE(service.Build(geo));
    stats = service.lastBuild();
    NavMeshPath path;
    EXPECT_TRUE(service.CalculatePath({-3, 0, -8}, {3, 0, 8}, path));
    return path;
  }
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec))
      out.push_back(e.path());
    return out;
  }
};

TEST_F(NavCacheTest, AMeshIsBuiltOnceAndReadBackTheSame) {
  NavMeshBuildStats built, read;
  const NavMeshPath first = BuildAndPath(Level(), built);
  EXPECT_FALSE(built.fromCache);
  ASSERT_EQ(Files().size(), 1u);
  EXPECT_EQ(Files()[0].filename().string(),
            NavMeshCacheKeyOf(Level(), NavMeshBuildSettings{}).Hex() + ".navmesh");
  const NavMeshPath again = BuildAndPath(Level(), read);
  EXPECT_TRUE(read.fromCache);
  EXPECT_EQ(read.tiles, built.tiles);
  EXPECT_EQ(read.polygons, built.polygons);
  ASSERT_EQ(again.corners.size(), first.corners.size());
  for (size_t i = 0; i < first.corners.size(); ++i) {
    EXPECT_FLOAT_EQ(again.corners[i].x, first.corners[i].x);
    EXPECT_FLOAT_EQ(again.corners[i].z, first.corners[i].z);
  }
  EXPECT_GT(first.corners.size(), 2u);  // it does go round the wall
  EXPECT_FALSE(tw.logged("Navigation mesh cache"));
}

// Other geometry or other settings are another key; the thread count is not.
TEST_F(NavCacheTest, TheKeyFollowsGeometryAndSettings) {
  const NavMeshCacheKey base = NavMeshCacheKeyOf(Level(), {});
  NavMeshBuildSettings radius, threads;
  radius.agentRadius = 0.6f;
  threads.threads = 3;
  NavMeshGeometry taller = Level();
  taller.terrains[0].heights.back() += 0.01f;
  EXPECT_FALSE(NavMeshCacheKeyOf(Level(2), {}) == base);
  EXPECT_FALSE(NavMeshCacheKeyOf(taller, {}) == base);
  EXPECT_FALSE(NavMeshCacheKeyOf(Level(), radius) == base);
  EXPECT_TRUE(NavMeshCacheKeyOf(Level(), threads) == base);
  EXPECT_TRUE(NavMeshCacheKeyOf(Level(), {}) == base);
}

TEST_F(NavCacheTest, ABadFileIsReportedRebuiltAndReplaced) {
  NavMeshBuildStats stats;
  const NavMeshPath good = BuildAndPath(Level(), stats);
  ASSERT_EQ(Files().size(), 1u);
  const fs::path file = Files()[0];
  const std::vector<char> original = ReadAll(file);
  ASSERT_GT(original.size(), 200u);

  // Another level's file under this level's name.
  NavMeshBuildStats otherStats;
  BuildAndPath(Level(5), otherStats);
  fs::path otherFile;
  for (const fs::path& f : Files())
    if (f != file) otherFile = f;
  ASSERT_FALSE(otherFile.empty());
  const std::vector<char> otherLevel = ReadAll(otherFile);

  struct Case {
    const char* name;
    std::vector<char> bytes;
    const char* reported;
  };
  auto flipped = [&](size_t at) {
    std::vector<char> b = original;
    b[at] = static_cast<char>(b[at] ^ 0x40);
    return b;
  };
  auto cut = [&](size_t size) {
    return std::vector<char>(original.begin(),
                             original.begin() + static_cast<std::ptrdiff_t>(size));
  };
  const Case cases[] = {
      {"a byte changed in a tile", flipped(original.size() / 2), "damaged or truncated"},
      {"a byte changed in the header", flipped(20), "damaged or truncated"},
      {"cut in a tile", cut(original.size() / 2), "damaged or truncated"},
      {"cut to its header", cut(12), "truncated"},
      {"empty", {}, "truncated"},
      {"another level's mesh", otherLevel, "stale"},
      {"not a cache file", std::vector<char>(400, 'x'), "not a mesh cache file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAll(file, c.bytes);
    Debug::ClearLines();
    NavMeshBuildStats rebuilt;
    const NavMeshPath path = BuildAndPath(Level(), rebuilt);
    EXPECT_FALSE(rebuilt.fromCache);
    EXPECT_TRUE(tw.logged("Navigation mesh cache: " + file.string() + ": " + c.reported))
        << tw.log();
    EXPECT_TRUE(tw.logged("building the mesh again"));
    EXPECT_EQ(path.corners.size(), good.corners.size());
    // The new build replaced the bad file: the next load reads it.
    EXPECT_EQ(ReadAll(file), original);
    NavMeshBuildStats next;
    BuildAndPath(Level(), next);
    EXPECT_TRUE(next.fromCache);
  }
}

// A folder that cannot be made costs the cache, never the mesh.
TEST_F(NavCacheTest, AnUnwritableFolderStillGivesAMesh) {
  std::ofstream(dir.path() / "navmesh") << "a file where the folder should be";
  NavMeshBuildStats stats;
  BuildAndPath(Level(), stats);
  EXPECT_GT(stats.polygons, 0);
  EXPECT_TRUE(tw.logged("the mesh is built each time")) << tw.log();
}

// Without a folder nothing is cached (tests and tools that never asked for it).
TEST_F(NavCacheTest, AServiceWithoutAFolderCachesNothing) {
  Ground();
  EXPECT_TRUE(nav().cacheFolder.empty());
  EXPECT_TRUE(nav().Build());
  EXPECT_FALSE(nav().lastBuild().fromCache);
  EXPECT_TRUE(nav().Build());
  EXPECT_FALSE(nav().lastBuild().fromCache);
}

}  // namespace
}  // namespace nav_test
