#include "import/puzzles/puz_scramble.h"

#include <cstring>
#include <vector>

namespace {

// The order in which a pass with step `step` visits the buffer: from -1 on, `step` further
// each time, wrapping by (size | 1) so that every position is visited once.
std::vector<uint32_t> visitOrder(size_t size, size_t step) {
  std::vector<uint32_t> order(size);
  const long wrap = static_cast<long>(size | 1);
  long j = -1;
  for (size_t i = 0; i < size; ++i) {
    j += static_cast<long>(step);
    while (j >= static_cast<long>(size)) j -= wrap;
    order[i] = static_cast<uint32_t>(j);
  }
  return order;
}

// The unscrambling of one size of buffer, with everything that depends on the size alone worked
// out once, so that each of the 10,000 keys costs five passes over the letters: per round, one
// gather that undoes the round's turns (by the key's digit) and subtracts the key's digits, then
// the gather out of the 16-column table.
struct Unscrambler {
  explicit Unscrambler(size_t size) : size(size), buffer(size), tmp(size) {
    for (int k = 0; k < 4; ++k) {
      const std::vector<uint32_t> order = visitOrder(size, size_t{1} << (4 - k));
      phase[k].resize(size);
      for (size_t i = 0; i < size; ++i) phase[k][order[i]] = static_cast<uint8_t>(i % 4);
      size_t n = size_t{1} << (4 - k);
      if (n > size) n -= size | 1;
      // turns[k][d][i]: where the letter now at i was before d turns of "the first n to the
      // end, rotated right by one when the size is even", undone.
      std::vector<uint32_t> at(size), step(size + 1);
      for (size_t i = 0; i < size; ++i) at[i] = static_cast<uint32_t>(i);
      for (int d = 0; d < 10; ++d) {
        turns[k][d] = at;
        std::memcpy(step.data(), at.data() + size - n, n * sizeof(uint32_t));
        if (size % 2 == 0) {
          step[n] = step[0];
          std::memmove(step.data(), step.data() + 1, n * sizeof(uint32_t));
        }
        std::memmove(at.data() + n, at.data(), (size - n) * sizeof(uint32_t));
        std::memcpy(at.data(), step.data(), n * sizeof(uint32_t));
      }
    }
    finalOrder = visitOrder(size, 16);
  }

  // Unscrambles `letters` (values 0-25) into `buffer`.
  void run(const uint8_t* letters, const int key[4]) {
    std::memcpy(buffer.data(), letters, size);
    for (int k = 4; k-- > 0;) {
      const uint32_t* from = turns[k][key[k]].data();
      const uint8_t* ph = phase[k].data();
      uint8_t minus[4];
      for (int d = 0; d < 4; ++d) minus[d] = static_cast<uint8_t>(26 - key[d]);
      for (size_t i = 0; i < size; ++i) {
        const unsigned v = buffer[from[i]] + minus[ph[i]];
        tmp[i] = static_cast<uint8_t>(v >= 26 ? v - 26 : v);
      }
      buffer.swap(tmp);
    }
    for (size_t i = 0; i < size; ++i) tmp[i] = buffer[finalOrder[i]];
    buffer.swap(tmp);
  }

  size_t size;
  std::vector<uint8_t> buffer, tmp;
  std::vector<uint8_t> phase[4];
  std::vector<uint32_t> turns[4][10], finalOrder;
};

// How much `values` look like English letters: the sum of the letters' frequencies (per mille).
long englishScore(const std::vector<uint8_t>& values) {
  static const int kFrequency[26] = {82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8, 40, 24,
                                     67, 75, 19, 1,  60,  63, 91, 28, 10, 24, 2, 20, 1};
  long score = 0;
  for (uint8_t v : values) score += kFrequency[v];
  return score;
}

}  // namespace

uint16_t puzChecksum(std::string_view bytes, uint16_t sum) {
  for (char c : bytes) {
    sum = static_cast<uint16_t>((sum >> 1) | ((sum & 1) << 15));
    sum = static_cast<uint16_t>(sum + static_cast<unsigned char>(c));
  }
  return sum;
}

std::string unscrambleLetters(std::string_view letters, const int key[4]) {
  std::vector<uint8_t> values(letters.size());
  for (size_t i = 0; i < letters.size(); ++i) values[i] = static_cast<uint8_t>(letters[i] - 'A');
  Unscrambler u(letters.size());
  u.run(values.data(), key);
  std::string out(letters.size(), 'A');
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>('A' + u.buffer[i]);
  return out;
}

bool findUnscrambledLetters(std::string_view letters, uint16_t checksum, std::string& out) {
  if (letters.size() < 12 || letters.size() > UINT16_MAX) return false;
  const size_t size = letters.size();
  std::vector<uint8_t> values(size);
  for (size_t i = 0; i < size; ++i) {
    if (letters[i] < 'A' || letters[i] > 'Z') return false;
    values[i] = static_cast<uint8_t>(letters[i] - 'A');
  }
  const Unscrambler u(size);
  // Every key's unscrambling in two passes instead of five. Followed back from an output
  // position, a letter passes the final gather, rounds 0, 1, 2 and 3 (each a gather by the
  // round's digit and a subtraction of the key digit its position's phase names). Rounds 0-1
  // depend on the first two digits only for where the letter goes, rounds 2-3 on the last two:
  // both halves are worked out once per pair of digits, and a key costs the subtraction of the
  // four digits' sums.
  std::vector<uint16_t> low[100], lowPhases[100];  // by d0 * 10 + d1
  for (int d0 = 0; d0 < 10; ++d0) {
    for (int d1 = 0; d1 < 10; ++d1) {
      std::vector<uint16_t>& where = low[d0 * 10 + d1];
      std::vector<uint16_t>& phases = lowPhases[d0 * 10 + d1];
      where.resize(size);
      phases.resize(size);
      for (size_t i = 0; i < size; ++i) {
        const uint32_t p0 = u.finalOrder[i];
        const uint32_t p1 = u.turns[0][d0][p0];
        where[i] = static_cast<uint16_t>(u.turns[1][d1][p1]);
        phases[i] = static_cast<uint16_t>(u.phase[0][p0] * 4 + u.phase[1][p1]);
      }
    }
  }
  std::vector<uint8_t> high(size), highPhases(size), partial(size), result(size), best;
  bool found = false, foundWithoutZero = false;
  long bestScore = -1;
  for (int d2 = 0; d2 < 10; ++d2) {
    for (int d3 = 0; d3 < 10; ++d3) {
      for (size_t p2 = 0; p2 < size; ++p2) {
        const uint32_t p3 = u.turns[2][d2][p2];
        high[p2] = values[u.turns[3][d3][p3]];
        highPhases[p2] = static_cast<uint8_t>(u.phase[2][p2] * 4 + u.phase[3][p3]);
      }
      for (int d0 = 0; d0 < 10; ++d0) {
        for (int d1 = 0; d1 < 10; ++d1) {
          const int key[4] = {d0, d1, d2, d3};
          int pairSum[16];
          for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 4; ++y) pairSum[x * 4 + y] = key[x] + key[y];
          }
          for (size_t p2 = 0; p2 < size; ++p2) {
            const int v = high[p2] - pairSum[highPhases[p2]];
            partial[p2] = static_cast<uint8_t>(v < 0 ? v + 26 : v);
          }
          const uint16_t* where = low[d0 * 10 + d1].data();
          const uint16_t* phases = lowPhases[d0 * 10 + d1].data();
          uint16_t sum = 0;
          for (size_t i = 0; i < size; ++i) {
            const int v = partial[where[i]] - pairSum[phases[i]];
            const uint8_t letter = static_cast<uint8_t>(v < 0 ? v + 26 : v);
            result[i] = letter;
            sum = static_cast<uint16_t>((sum >> 1) | ((sum & 1) << 15));
            sum = static_cast<uint16_t>(sum + letter + 'A');
          }
          if (sum != checksum) continue;
          // Letters that read most like English decide; between equals, a key the publishing
          // program could have made (no zero digit).
          const bool withoutZero = d0 && d1 && d2 && d3;
          const long score = englishScore(result);
          if (!found || score > bestScore ||
              (score == bestScore && withoutZero && !foundWithoutZero)) {
            best = result;
            bestScore = score;
            foundWithoutZero = withoutZero;
          }
          found = true;
        }
      }
    }
  }
  if (!found) return false;
  out.assign(best.size(), 'A');
  for (size_t i = 0; i < best.size(); ++i) out[i] = static_cast<char>('A' + best[i]);
  return true;
}
