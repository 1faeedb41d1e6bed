#include "support/DibResample.h"

#include <algorithm>
#include <vector>

namespace {

const int kWhole = 4096;  // weight of one whole target pixel
const int kMaxTarget = 65535;

// The weights of one axis: for each item (a source pixel when shrinking, a
// target pixel when enlarging) the cell it starts in, the weight that goes
// to that cell and the weight that spills into the next one, and whether
// the item closes its cell.
struct CAxisWeights {
  std::vector<int> cell;
  std::vector<DWORD> weight;
  std::vector<DWORD> spill;
  std::vector<BYTE> closes;
};

// Steps along the axis with an accumulator d: every item adds step; a cell
// spans span. divisor and whole as the two directions need them.
void BuildAxisWeights(int count, int step, int span, int divisor, DWORD whole, int cells,
                      CAxisWeights& axis) {
  axis.cell.resize(count);
  axis.weight.resize(count);
  axis.spill.resize(count);
  axis.closes.resize(count);
  long long d = 0;
  int cell = 0;
  for (int k = 0; k < count; ++k) {
    axis.cell[k] = cell;
    long long e = d + step;
    if (e > span) {
      axis.weight[k] = (DWORD)(((span - d) * kWhole) / divisor);
      axis.spill[k] = (DWORD)(((e - span) * kWhole) / divisor);
      axis.closes[k] = 1;
      d = e - span;
      ++cell;
    } else if (e == span) {
      axis.weight[k] = whole;
      axis.spill[k] = 0;
      axis.closes[k] = 1;
      d = 0;
      ++cell;
    } else {
      axis.weight[k] = whole;
      axis.spill[k] = 0;
      axis.closes[k] = 0;
      d = e;
    }
    // The steps add up to whole cells, so the last item never spills past
    // the end; keep the tables safe all the same.
    if (axis.cell[k] + 1 >= cells) axis.spill[k] = 0;
    if (axis.cell[k] >= cells) axis.cell[k] = cells - 1;
  }
}

void BuildShrinkWeights(int sourceSize, int targetSize, CAxisWeights& axis) {
  DWORD whole = (DWORD)(((long long)targetSize * kWhole) / sourceSize);
  BuildAxisWeights(sourceSize, targetSize, sourceSize, sourceSize, whole, targetSize, axis);
}

void BuildEnlargeWeights(int sourceSize, int targetSize, CAxisWeights& axis) {
  BuildAxisWeights(targetSize, sourceSize, targetSize, sourceSize, kWhole, sourceSize, axis);
}

BYTE TopByte(DWORD sum) { return (BYTE)(sum >> 24); }

// Shrinking: the source rows are walked once. Each row is first summed
// across into target columns (column weight x value), then added into the
// current and the next target row with its row weight; a row that closes
// a target row writes that row out. The products are the same integers as
// weight x weight x value per pixel, as the sums are exact.
// kBytes is 3 for 24-bit rows, 4 for 32-bit ones (their fourth byte
// ignored, and written 0).
template <int kBytes>
BOOL Shrink(int sw, int sh, int tw, int th, CDibRowSource& source, CDibRowSink& sink) {
  CAxisWeights cols, rows;
  BuildShrinkWeights(sw, tw, cols);
  BuildShrinkWeights(sh, th, rows);
  std::vector<DWORD> across((size_t)tw * 3);
  std::vector<DWORD> accumulators((size_t)tw * 3 * 2);
  DWORD* current = &accumulators[0];
  DWORD* next = current + (size_t)tw * 3;
  std::vector<BYTE> out((size_t)GetDibRowBytes(tw, kBytes * 8));
  int targetRow = 0;
  for (int y = 0; y < sh; ++y) {
    const BYTE* row = source.GetRow(y);
    if (row == NULL) return FALSE;
    std::fill(across.begin(), across.end(), 0);
    for (int x = 0; x < sw; ++x) {
      DWORD* cell = &across[(size_t)cols.cell[x] * 3];
      const BYTE* pixel = row + (size_t)x * kBytes;
      DWORD w = cols.weight[x];
      cell[0] += w * pixel[0];
      cell[1] += w * pixel[1];
      cell[2] += w * pixel[2];
      DWORD spill = cols.spill[x];
      if (spill != 0) {
        cell[3] += spill * pixel[0];
        cell[4] += spill * pixel[1];
        cell[5] += spill * pixel[2];
      }
    }
    DWORD wy = rows.weight[y];
    DWORD spillY = rows.spill[y];
    size_t n = (size_t)tw * 3;
    for (size_t i = 0; i < n; ++i) current[i] += wy * across[i];
    if (spillY != 0) {
      for (size_t i = 0; i < n; ++i) next[i] += spillY * across[i];
    }
    if (rows.closes[y]) {
      if (kBytes == 3) {
        for (size_t i = 0; i < n; ++i) out[i] = TopByte(current[i]);
      } else {
        for (int x = 0; x < tw; ++x) {
          BYTE* pixel = &out[(size_t)x * kBytes];
          const DWORD* sums = current + (size_t)x * 3;
          pixel[0] = TopByte(sums[0]);
          pixel[1] = TopByte(sums[1]);
          pixel[2] = TopByte(sums[2]);
        }
      }
      if (!sink.PutRow(targetRow, &out[0])) return FALSE;
      ++targetRow;
      std::fill(current, current + n, 0);
      std::swap(current, next);
    }
  }
  return targetRow == th;
}

// Keeps copies of the two source rows an enlarged target row reads.
class CRowPair {
 public:
  CRowPair(CDibRowSource& source, int rowBytes)
      : m_source(source), m_rowBytes(rowBytes), m_lowIndex(-1), m_highIndex(-1),
        m_low((size_t)rowBytes), m_high((size_t)rowBytes) {}

  // Makes rows y and, when both is set, y + 1 available.
  BOOL Ensure(int y, BOOL both) {
    if (m_lowIndex != y) {
      if (m_highIndex == y) {
        m_low.swap(m_high);
        m_lowIndex = y;
        m_highIndex = -1;
      } else if (!Fetch(y, m_low)) {
        return FALSE;
      } else {
        m_lowIndex = y;
      }
    }
    if (both && m_highIndex != y + 1) {
      if (!Fetch(y + 1, m_high)) return FALSE;
      m_highIndex = y + 1;
    }
    return TRUE;
  }
  const BYTE* Low() const { return &m_low[0]; }
  const BYTE* High() const { return &m_high[0]; }

 private:
  BOOL Fetch(int y, std::vector<BYTE>& into) {
    const BYTE* row = m_source.GetRow(y);
    if (row == NULL) return FALSE;
    memcpy(&into[0], row, (size_t)m_rowBytes);
    return TRUE;
  }

  CDibRowSource& m_source;
  int m_rowBytes;
  int m_lowIndex;
  int m_highIndex;
  std::vector<BYTE> m_low;
  std::vector<BYTE> m_high;
};

// Enlarging: each target pixel takes the at most two source pixels it
// overlaps in each direction; the two source rows are first mixed down
// with the row weights, then across with the column weights.
template <int kBytes>
BOOL Enlarge(int sw, int sh, int tw, int th, CDibRowSource& source, CDibRowSink& sink) {
  CAxisWeights cols, rows;
  BuildEnlargeWeights(sw, tw, cols);
  BuildEnlargeWeights(sh, th, rows);
  CRowPair pair(source, GetDibRowBytes(sw, kBytes * 8));
  std::vector<DWORD> down((size_t)sw * 3 + 3);
  std::vector<BYTE> out((size_t)GetDibRowBytes(tw, kBytes * 8));
  for (int ty = 0; ty < th; ++ty) {
    int sy = rows.cell[ty];
    DWORD wy = rows.weight[ty];
    DWORD spillY = rows.spill[ty];
    if (!pair.Ensure(sy, spillY != 0)) return FALSE;
    const BYTE* low = pair.Low();
    if (kBytes == 3) {
      size_t n = (size_t)sw * 3;
      if (spillY != 0) {
        const BYTE* high = pair.High();
        for (size_t i = 0; i < n; ++i) down[i] = wy * low[i] + spillY * high[i];
      } else {
        for (size_t i = 0; i < n; ++i) down[i] = wy * low[i];
      }
    } else {
      const BYTE* high = spillY != 0 ? pair.High() : low;
      for (int x = 0; x < sw; ++x)
        for (int k = 0; k < 3; ++k) {
          const size_t at = (size_t)x * kBytes + k;
          down[(size_t)x * 3 + k] = wy * low[at] + spillY * high[at];
        }
    }
    for (int tx = 0; tx < tw; ++tx) {
      const DWORD* cell = &down[(size_t)cols.cell[tx] * 3];
      DWORD wx = cols.weight[tx];
      DWORD spill = cols.spill[tx];
      BYTE* pixel = &out[(size_t)tx * kBytes];
      if (spill != 0) {
        pixel[0] = TopByte(wx * cell[0] + spill * cell[3]);
        pixel[1] = TopByte(wx * cell[1] + spill * cell[4]);
        pixel[2] = TopByte(wx * cell[2] + spill * cell[5]);
      } else {
        pixel[0] = TopByte(wx * cell[0]);
        pixel[1] = TopByte(wx * cell[1]);
        pixel[2] = TopByte(wx * cell[2]);
      }
    }
    if (!sink.PutRow(ty, &out[0])) return FALSE;
  }
  return TRUE;
}

// The column sums of one source row, as Shrink makes them.
void SumAcross(const CAxisWeights& cols, int sw, const BYTE* row, std::vector<DWORD>& across) {
  std::fill(across.begin(), across.end(), 0);
  for (int x = 0; x < sw; ++x) {
    DWORD* cell = &across[(size_t)cols.cell[x] * 3];
    const BYTE* pixel = row + (size_t)x * 4;
    const DWORD w = cols.weight[x];
    cell[0] += w * pixel[0];
    cell[1] += w * pixel[1];
    cell[2] += w * pixel[2];
    const DWORD spill = cols.spill[x];
    if (spill != 0) {
      cell[3] += spill * pixel[0];
      cell[4] += spill * pixel[1];
      cell[5] += spill * pixel[2];
    }
  }
}

class CMemoryRowSource : public CDibRowSource {
 public:
  CMemoryRowSource(const BYTE* bits, int rowBytes) : m_bits(bits), m_rowBytes(rowBytes) {}
  const BYTE* GetRow(int y) override { return m_bits + (size_t)y * m_rowBytes; }

 private:
  const BYTE* m_bits;
  int m_rowBytes;
};

class CMemoryRowSink : public CDibRowSink {
 public:
  CMemoryRowSink(BYTE* bits, int rowBytes) : m_bits(bits), m_rowBytes(rowBytes) {}
  BOOL PutRow(int y, const BYTE* row) override {
    memcpy(m_bits + (size_t)y * m_rowBytes, row, (size_t)m_rowBytes);
    return TRUE;
  }

 private:
  BYTE* m_bits;
  int m_rowBytes;
};

}  // namespace

int GetDibRowBytes(int width, int bits) { return ((width * bits + 31) & ~31) / 8; }

BOOL IsMixedResample(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  return (targetWidth < sourceWidth && targetHeight > sourceHeight) ||
         (targetWidth > sourceWidth && targetHeight < sourceHeight);
}

namespace {

template <int kBytes>
BOOL Resample(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
              CDibRowSource& source, CDibRowSink& sink) {
  if (sourceWidth < 1 || sourceHeight < 1 || targetWidth < 1 || targetHeight < 1) return FALSE;
  if (targetWidth > kMaxTarget || targetHeight > kMaxTarget) return FALSE;
  if (IsMixedResample(sourceWidth, sourceHeight, targetWidth, targetHeight)) return FALSE;
  if (targetWidth > sourceWidth || targetHeight > sourceHeight)
    return Enlarge<kBytes>(sourceWidth, sourceHeight, targetWidth, targetHeight, source, sink);
  return Shrink<kBytes>(sourceWidth, sourceHeight, targetWidth, targetHeight, source, sink);
}

}  // namespace

BOOL ResampleDibRows(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                     CDibRowSource& source, CDibRowSink& sink) {
  return Resample<3>(sourceWidth, sourceHeight, targetWidth, targetHeight, source, sink);
}

BOOL ResampleDibRows32(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                       CDibRowSource& source, CDibRowSink& sink) {
  return Resample<4>(sourceWidth, sourceHeight, targetWidth, targetHeight, source, sink);
}

BOOL ResampleDib24(const BYTE* source, int sourceWidth, int sourceHeight, BYTE* target,
                   int targetWidth, int targetHeight) {
  if (source == NULL || target == NULL) return FALSE;
  CMemoryRowSource rows(source, GetDibRowBytes(sourceWidth, 24));
  CMemoryRowSink out(target, GetDibRowBytes(targetWidth, 24));
  return ResampleDibRows(sourceWidth, sourceHeight, targetWidth, targetHeight, rows, out);
}

// Shrink adds each source row into the target row it is on (as counted by
// the rows closed before it) and its spill into the next one. Sums of
// 32-bit values come out the same in any order, so the rows may come from
// the top: a target row is whole once no later source row adds to it.
struct CTopDownShrink::CState {
  CDibRowSink* sink = NULL;
  int sw = 0, sh = 0, tw = 0, th = 0;
  CAxisWeights cols, rows;
  std::vector<int> target;  // the target row each source row adds into
  std::vector<DWORD> across;
  std::vector<DWORD> sums[2];  // the open target rows, by their parity
  int holds[2] = {-1, -1};     // which target row each holds, or -1
  std::vector<BYTE> out;
  int next = 0;     // source rows taken, from the top
  int written = 0;  // target rows given out

  DWORD* Open(int t) {
    DWORD* sum = &sums[t & 1][0];
    if (holds[t & 1] != t) {
      std::fill(sums[t & 1].begin(), sums[t & 1].end(), 0);
      holds[t & 1] = t;
    }
    return sum;
  }
  BOOL Emit(int t) {
    const int slot = t & 1;
    holds[slot] = -1;
    if (t < 0 || t >= th) return TRUE;  // Shrink never gives such a row out
    const DWORD* sum = &sums[slot][0];
    for (int x = 0; x < tw; ++x) {
      BYTE* pixel = &out[(size_t)x * 4];
      pixel[0] = TopByte(sum[(size_t)x * 3]);
      pixel[1] = TopByte(sum[(size_t)x * 3 + 1]);
      pixel[2] = TopByte(sum[(size_t)x * 3 + 2]);
      pixel[3] = 0;
    }
    ++written;
    return sink->PutRow(t, &out[0]);
  }
};

CTopDownShrink::CTopDownShrink() : m_state(NULL) {}

CTopDownShrink::~CTopDownShrink() { delete m_state; }

BOOL CTopDownShrink::Start(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight,
                           CDibRowSink& sink) {
  delete m_state;
  m_state = NULL;
  if (sourceWidth < 1 || sourceHeight < 1 || targetWidth < 1 || targetHeight < 1) return FALSE;
  if (targetWidth > kMaxTarget || targetHeight > kMaxTarget) return FALSE;
  if (targetWidth > sourceWidth || targetHeight > sourceHeight) return FALSE;
  CState* state = new CState;
  state->sink = &sink;
  state->sw = sourceWidth;
  state->sh = sourceHeight;
  state->tw = targetWidth;
  state->th = targetHeight;
  BuildShrinkWeights(sourceWidth, targetWidth, state->cols);
  BuildShrinkWeights(sourceHeight, targetHeight, state->rows);
  state->target.resize((size_t)sourceHeight);
  int closed = 0;
  for (int y = 0; y < sourceHeight; ++y) {
    state->target[y] = closed;
    if (state->rows.closes[y]) ++closed;
  }
  // Shrink fails when the rows closed are not the target's.
  if (closed != targetHeight) {
    delete state;
    return FALSE;
  }
  state->across.resize((size_t)targetWidth * 3 * 2);
  state->sums[0].resize((size_t)targetWidth * 3);
  state->sums[1].resize((size_t)targetWidth * 3);
  state->out.resize((size_t)GetDibRowBytes(targetWidth, 32));
  m_state = state;
  return TRUE;
}

BOOL CTopDownShrink::PutRow(const BYTE* row) {
  CState* s = m_state;
  if (s == NULL || row == NULL || s->next >= s->sh) return FALSE;
  const int y = s->sh - 1 - s->next++;
  const int t = s->target[y];
  // Rows above t + 1 get nothing from here on.
  for (int slot = 0; slot < 2; ++slot)
    if (s->holds[slot] > t + 1 && !s->Emit(s->holds[slot])) return FALSE;
  SumAcross(s->cols, s->sw, row, s->across);
  const size_t n = (size_t)s->tw * 3;
  const DWORD wy = s->rows.weight[y], spillY = s->rows.spill[y];
  DWORD* current = s->Open(t);
  for (size_t i = 0; i < n; ++i) current[i] += wy * s->across[i];
  if (spillY != 0) {
    DWORD* above = s->Open(t + 1);
    for (size_t i = 0; i < n; ++i) above[i] += spillY * s->across[i];
  }
  if (y > 0) return TRUE;
  // The bottom row is in: what is open is whole, the upper row first.
  const int first = s->holds[0] > s->holds[1] ? 0 : 1;
  if (s->holds[first] >= 0 && !s->Emit(s->holds[first])) return FALSE;
  if (s->holds[1 - first] >= 0 && !s->Emit(s->holds[1 - first])) return FALSE;
  return TRUE;
}

BOOL CTopDownShrink::IsDone() const {
  return m_state != NULL && m_state->next == m_state->sh && m_state->written == m_state->th;
}
