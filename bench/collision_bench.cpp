// The collision pass and ground queries, side by side in one process with the floor: a plain C++
// loop doing the same arithmetic on the same data (flat arrays, everything inlined, no pair list
// type, no map type). Ratios matter, not times; both sides must give the same answers, or the
// comparison is void and the program fails.
//
//  - a collision pass of 256 elements with 4045 pairs, elements scattered so that some touch;
//  - 10,000 ground queries on the ground map built from a real .3ds model (fels.3ds).
//
// Usage: collision_bench [rounds]   (default 5; each round times 1000 passes and 20 x 10,000 queries)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/int_math.h"
#include "project/boundary_builder.h"
#include "world/collision_pass.h"
#include "world/ground_map.h"

namespace {

using namespace quarn;
using Clock = std::chrono::steady_clock;

// Each round times 1000 collision passes, then 20 rounds of the same 10,000 ground queries, on
// both sides.
constexpr int kPasses = 1000;
constexpr int kQueries = 10000;
constexpr int kQueryRounds = 20;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One entry per eighth of a degree, scaled by 32768: entry 720 is sin 90° and gives 32768. Only
// collisionPass receives it; plainPass takes no table.
std::vector<int32_t> sineTable() {
  std::vector<int32_t> t(3600);
  for (size_t i = 0; i < t.size(); ++i)
    t[i] = static_cast<int32_t>(
        std::lround(std::sin(static_cast<double>(i) / 8 * std::numbers::pi / 180) * 32768));
  return t;
}

// The floor of the pass: pairs as a flat int array, the same steps written out.
void plainPass(int32_t* pairs, int pairCount, ElementRecord* table) {
  // All collision words and hit words are cleared before any pair is tested. An element sits in
  // many pairs and gathers bits with |=, so clearing inside the test loop would wipe bits set by
  // earlier pairs.
  for (int p = 0; p < pairCount; ++p) {
    table[pairs[4 * p]].collision = 0;
    table[pairs[4 * p + 1]].collision = 0;
    pairs[4 * p + 3] = 0;
  }
  for (int p = 0; p < pairCount; ++p) {
    ElementRecord& a = table[pairs[4 * p]];
    ElementRecord& b = table[pairs[4 * p + 1]];
    // Both elements need every bit of 0x81 set, or the pair is skipped and its hit word stays 0.
    if ((a.flags & 0x81) != 0x81 || (b.flags & 0x81) != 0x81) continue;
    int64_t r = static_cast<int64_t>(a.radius) + b.radius;
    // The >> 9 brings positions into the units of the radius. main scales positions by 512, so a
    // gap of 1,024,000 becomes 2000.
    int64_t dx = (static_cast<int64_t>(a.position.x) - b.position.x) >> 9;
    int64_t dy = (static_cast<int64_t>(a.position.y) - b.position.y) >> 9;
    int64_t dz = (static_cast<int64_t>(a.position.z) - b.position.z) >> 9;
    // A gap on any one axis that reaches the summed radius rules the pair out before anything is
    // squared.
    if (std::llabs(dx) >= r || std::llabs(dy) >= r || std::llabs(dz) >= r) continue;
    int64_t sum = dx * dx + dy * dy + dz * dz;
    // Keeps the cast to uint32_t exact.
    if (sum > std::numeric_limits<int32_t>::max()) continue;
    if (tableSqrt(static_cast<uint32_t>(sum)) > r) continue;
    // Each side gets the other's id bit, and the pair's hit word (index 3) takes its colour (index
    // 2).
    a.collision |= b.element_id;
    b.collision |= a.element_id;
    pairs[4 * p + 3] = pairs[4 * p + 2];
  }
}

// The floor of the ground query: the same containment, plane height and choice, inlined.
int32_t plainGround(const int32_t* tris, const uint32_t* start, const int32_t* lists, int32_t e, int32_t x,
                    int32_t z, int32_t y, int32_t margin) {
  // The map spans e units centred on 0, cut into 128 x 128 cells. With e = 1000, xm = 0 lands in
  // column 500 * 128 / 1000 = 64. Points left or right of the map return 0.
  int64_t xm = x >> 9, zm = z >> 9, half = e / 2;
  if (xm + half < 0 || zm + half < 0) return 0;
  int64_t col = (xm + half) * 128 / e, row = (zm + half) * 128 / e;
  if (col >= 128 || row >= 128) return 0;
  int64_t cell = row * 128 + col;
  // A triangle whose height reaches y + margin x 512 or more is never picked as the nearest.
  int64_t reach = static_cast<int64_t>(y) + static_cast<int64_t>(margin) * 512;
  int containing = 0;
  int64_t only = 0, best = 0, bestDistance = std::numeric_limits<int64_t>::max();
  bool found = false;
  double px = static_cast<double>(xm), pz = static_cast<double>(zm);
  // cellStart holds offsets into cellTriangles: cell c lists the entries start[c] up to start[c +
  // 1]. Each triangle is 9 ints, three vertices of x, y, z.
  for (uint32_t i = start[cell]; i < start[cell + 1]; ++i) {
    const int32_t* v = tris + 9 * lists[i];
    // Twice the signed area in the XZ plane. A zero area means the triangle is seen edge-on from
    // above, so it is skipped.
    double area =
        (double(v[3]) - v[0]) * (double(v[8]) - v[2]) - (double(v[5]) - v[2]) * (double(v[6]) - v[0]);
    if (area == 0.0) continue;
    double c0 = (double(v[3]) - v[0]) * (pz - v[2]) - (double(v[5]) - v[2]) * (px - v[0]);
    double c1 = (double(v[6]) - v[3]) * (pz - v[5]) - (double(v[8]) - v[5]) * (px - v[3]);
    double c2 = (double(v[0]) - v[6]) * (pz - v[8]) - (double(v[2]) - v[8]) * (px - v[6]);
    // The point counts as inside, edges included, when no edge cross product has the sign opposite
    // to the area.
    if (area > 0 ? (c0 < 0 || c1 < 0 || c2 < 0) : (c0 > 0 || c1 > 0 || c2 > 0)) continue;
    double mm;
    // A level triangle gives its height directly. Otherwise the plane's normal is solved for y at
    // (px, pz), with v[1] used when ny is zero.
    if (v[1] == v[4] && v[1] == v[7]) {
      mm = v[1];
    } else {
      double ux = v[3] - v[0], uy = v[4] - v[1], uz = v[5] - v[2], wx = v[6] - v[0], wy = v[7] - v[1],
             wz = v[8] - v[2];
      double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
      mm = ny == 0.0 ? v[1] : v[1] - (nx * (px - v[0]) + nz * (pz - v[2])) / ny;
    }
    // The height is truncated toward zero, then scaled by 512 back to position units.
    int64_t h = static_cast<int64_t>(std::trunc(mm)) * 512;
    // The first containing triangle's height is kept. When exactly one triangle contains the
    // point, that height is returned even if it is above reach.
    if (++containing == 1) only = h;
    if (h >= reach) continue;
    // With y = 0 and margin 10, reach is 5120. A triangle at 1024 scores 1024 and one at -2048
    // scores 7168, so the one at 1024 wins.
    int64_t d = h > y ? h - y : reach - h;
    if (d < bestDistance) {
      bestDistance = d;
      best = h;
      found = true;
    }
  }
  // A result of 0 means either no candidate or a real height of 0.
  if (containing == 1) return static_cast<int32_t>(only);
  return found ? static_cast<int32_t>(best) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A missing or non-numeric argument ends up as the default or as 1, never as 0.
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<int32_t> sine = sineTable();
  // The fixed seed makes the elements and the queries the same on every run.
  std::mt19937 rng(17);

  // 256 elements in a 12 m cube, radius 0.5..2 m; the first 4045 pairs of the table collide.
  std::vector<ElementRecord> start(kElementCount);
  for (int i = 0; i < kElementCount; ++i) {
    ElementRecord& r = start[static_cast<size_t>(i)];
    r.flags = kFlagOn | kFlagCollisions;
    // Ids repeat every 32 elements, so a collision word can say which bits touched but not which
    // elements.
    r.element_id = 1u << (i % 32);
    r.radius = r.radius_max = 500 + static_cast<int32_t>(rng() % 1500);
    r.position = {static_cast<int32_t>(rng() % 12000) * 512 - 6000 * 512,
                  static_cast<int32_t>(rng() % 12000) * 512 - 6000 * 512,
                  static_cast<int32_t>(rng() % 12000) * 512 - 6000 * 512};
  }
  // One byte per ordered pair (i, j) with i < j. Nonzero marks a pair, with colours 1 to 11, up to
  // kMaxCollisionPairs pairs.
  std::vector<uint8_t> channels(65536, 0);
  int marked = 0;
  for (int i = 0; i < 256 && marked < kMaxCollisionPairs; ++i)
    for (int j = i + 1; j < 256 && marked < kMaxCollisionPairs; ++j, ++marked)
      channels[static_cast<size_t>(i * 256 + j)] = static_cast<uint8_t>(1 + marked % 11);
  CollisionState state;
  buildPairList(state, channels.data());
  // Four ints per pair: larger, smaller, colour and hit. plainPass reads the same offsets.
  std::vector<int32_t> flatPairs;
  for (const CollisionPair& p : state.pairs)
    flatPairs.insert(flatPairs.end(), {p.larger, p.smaller, p.colour, 0});
  const int pairCount = static_cast<int>(state.pairs.size());

  std::string problem;
  std::optional<Model3ds> model = readModel3ds(QUARN_TESTDATA_DIR "/3ds/fels.3ds", &problem);
  if (!model) {
    std::fprintf(stderr, "fels.3ds: %s\n", problem.c_str());
    return 1;
  }
  GroundMap map = buildGroundMap(*model, 0);
  std::vector<std::array<int32_t, 4>> queries(kQueries);
  for (auto& q : queries) {
    // Each query holds x, z, y and margin, in plainGround's argument order. x and z fall inside
    // the map, y in -2000..1999 and margin in 0..499 before scaling.
    q = {static_cast<int32_t>(rng() % static_cast<uint32_t>(map.extent)) - map.extent / 2,
         static_cast<int32_t>(rng() % static_cast<uint32_t>(map.extent)) - map.extent / 2,
         static_cast<int32_t>(rng() % 4000) - 2000, static_cast<int32_t>(rng() % 500)};
    // Only the first three are scaled by 512; plainGround scales the margin itself.
    for (int k = 0; k < 3; ++k) q[static_cast<size_t>(k)] *= 512;
  }

  std::printf(
      "collision pass: %d elements, %d pairs, %d passes a round; ground: %d triangles, %d queries x %d a "
      "round\n",
      kElementCount, pairCount, kPasses, map.triangleCount(), kQueries, kQueryRounds);
  // The fastest round of each side is compared: the machine is shared, and slow rounds are noise.
  double passBest = 1e9, floorPassBest = 1e9, groundBest = 1e9, floorGroundBest = 1e9;
  long long touches = 0, grounded = 0;
  for (int round = 0; round < rounds; ++round) {
    // Both tables start each round from the same copy. Every pass clears the words before it sets
    // them, so 1000 passes end in the same state as one.
    std::vector<ElementRecord> engineTable = start, plainTable = start;
    Clock::time_point t0 = Clock::now();
    for (int i = 0; i < kPasses; ++i) collisionPass(state, engineTable.data(), sine.data());
    Clock::time_point t1 = Clock::now();
    for (int i = 0; i < kPasses; ++i) plainPass(flatPairs.data(), pairCount, plainTable.data());
    Clock::time_point t2 = Clock::now();
    // Any element or pair that differs ends the program with status 1, before any timing of that
    // round is reported.
    for (int i = 0; i < kElementCount; ++i) {
      if (engineTable[static_cast<size_t>(i)].collision != plainTable[static_cast<size_t>(i)].collision) {
        std::fprintf(stderr, "element %d: the pass and the floor disagree\n", i);
        return 1;
      }
    }
    touches = 0;
    for (int p = 0; p < pairCount; ++p) {
      if (state.pairs[static_cast<size_t>(p)].hit != flatPairs[static_cast<size_t>(4 * p + 3)]) {
        std::fprintf(stderr, "pair %d: hit words disagree\n", p);
        return 1;
      }
      touches += state.pairs[static_cast<size_t>(p)].hit != 0;
    }

    std::vector<int32_t> engineAnswers(kQueries), plainAnswers(kQueries);
    Clock::time_point g0 = Clock::now();
    for (int r = 0; r < kQueryRounds; ++r)
      for (int i = 0; i < kQueries; ++i) {
        const auto& q = queries[static_cast<size_t>(i)];
        engineAnswers[static_cast<size_t>(i)] = groundHeight(map, q[0], q[1], q[2], q[3]);
      }
    Clock::time_point g1 = Clock::now();
    for (int r = 0; r < kQueryRounds; ++r)
      for (int i = 0; i < kQueries; ++i) {
        const auto& q = queries[static_cast<size_t>(i)];
        plainAnswers[static_cast<size_t>(i)] =
            plainGround(map.triangles.data(), map.cellStart.data(), map.cellTriangles.data(), map.extent,
                        q[0], q[1], q[2], q[3]);
      }
    Clock::time_point g2 = Clock::now();
    if (engineAnswers != plainAnswers) {
      std::fprintf(stderr, "the ground query and the floor disagree\n");
      return 1;
    }
    // Counts queries that answered nonzero, which includes the "no ground" answer only when it is
    // 0.
    grounded = std::count_if(engineAnswers.begin(), engineAnswers.end(), [](int32_t h) { return h != 0; });
    // A ratio above 1 means the engine's code was slower than the plain loop in this round.
    double passRatio = seconds(t1 - t0) / seconds(t2 - t1);
    double groundRatio = seconds(g1 - g0) / seconds(g2 - g1);
    passBest = std::min(passBest, seconds(t1 - t0));
    floorPassBest = std::min(floorPassBest, seconds(t2 - t1));
    groundBest = std::min(groundBest, seconds(g1 - g0));
    floorGroundBest = std::min(floorGroundBest, seconds(g2 - g1));
    std::printf("round %d: pass %.3f ms vs floor %.3f ms (x%.2f); ground %.3f ms vs floor %.3f ms (x%.2f)\n",
                round + 1, seconds(t1 - t0) * 1000 / kPasses, seconds(t2 - t1) * 1000 / kPasses, passRatio,
                seconds(g1 - g0) * 1000 / kQueryRounds, seconds(g2 - g1) * 1000 / kQueryRounds, groundRatio);
  }
  std::printf("touching pairs %lld of %d; queries with ground %lld of %d\n", touches, pairCount, grounded,
              kQueries);
  // Each best time is the minimum over all rounds on its own, so the two times in one ratio may
  // come from different rounds.
  std::printf(
      "ratio to the floor, fastest rounds: collision pass x%.2f, ground queries x%.2f (target: within x2)\n",
      passBest / floorPassBest, groundBest / floorGroundBest);
  return 0;
}
