#include "litehash/litehash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using State = std::array<std::array<unsigned char, PHOTON_D>, PHOTON_D>;

unsigned char (*cells(State& state))[PHOTON_D]
{
  return reinterpret_cast<unsigned char(*)[PHOTON_D]>(state.data());
}

State initial()
{
  State state;
  Init(cells(state));
  return state;
}

State sample()
{
  State state;
  for (int k = 0; k < 25; ++k)
    state[k / 5][k % 5] = static_cast<unsigned char>((7 * k + 3) % 16);
  return state;
}

std::string hex(const unsigned char* bytes, std::size_t size)
{
  std::string text;
  char digits[3];
  for (std::size_t k = 0; k < size; ++k) {
    std::snprintf(digits, sizeof digits, "%02x", bytes[k]);
    text += digits;
  }
  return text;
}

std::string digestOf(const std::vector<unsigned char>& message, int bits)
{
  unsigned char digest[PHOTON_DIGEST_BYTES];
  hash(digest, message.data(), bits);
  return hex(digest, sizeof digest);
}

// The sponge run by hand: absorb the given 20-bit blocks after Init, then squeeze.
std::string spongeOf(const std::vector<std::array<unsigned char, 3>>& blocks)
{
  State state = initial();
  for (const auto& block : blocks)
    CompressFunction(cells(state), block.data(), 0);
  unsigned char digest[PHOTON_DIGEST_BYTES];
  Squeeze(cells(state), digest);
  return hex(digest, sizeof digest);
}

TEST(Photon, InitialStateHoldsTheSizesInTheLastCells)
{
  State state = initial();
  for (int k = 0; k < 25; ++k) {
    const unsigned char expected = k == 19 || k == 21 || k == 23 ? 1 : (k == 20 || k == 22 ? 4 : 0);
    EXPECT_EQ(state[k / 5][k % 5], expected) << "cell " << k;
  }
}

TEST(Photon, EmptyMessageAbsorbsOnePaddingBlock)
{
  State state = initial();
  const unsigned char padding[3] = {0x80, 0, 0};
  WordXorByte(cells(state), padding, 0, 0, 20);
  EXPECT_EQ(state[0], (std::array<unsigned char, 5>{8, 0, 0, 0, 0}));

  const std::string empty = spongeOf({{0x80, 0, 0}});
  EXPECT_EQ(digestOf({}, 0), empty);
  EXPECT_EQ(digestOf({0xAB}, -8), empty);
}

TEST(Photon, WholeBlockMessageEndsWithAPaddingOnlyBlock)
{
  const std::vector<unsigned char> message = {0x12, 0x34, 0x5F};
  EXPECT_EQ(digestOf(message, 20), spongeOf({{0x12, 0x34, 0x50}, {0x80, 0, 0}}));
  const std::vector<unsigned char> two = {0x12, 0x34, 0x56, 0x78, 0x9A};
  EXPECT_EQ(digestOf(two, 40), spongeOf({{0x12, 0x34, 0x50}, {0x67, 0x89, 0xA0}, {0x80, 0, 0}}));
}

TEST(Photon, PaddingFollowsTheLastMessageBit)
{
  // 8 bits: the 1 bit right after the byte; 28 bits: a block, then 8 bits from bit position 20.
  EXPECT_EQ(digestOf({0xC3}, 8), spongeOf({{0xC3, 0x80, 0}}));
  EXPECT_EQ(digestOf({0x11, 0x22, 0x33, 0x44}, 32), spongeOf({{0x11, 0x22, 0x30}, {0x34, 0x48, 0x00}}));
  // Lengths that are not whole bytes: bits beyond the length are ignored.
  EXPECT_EQ(digestOf({0xFF}, 3), spongeOf({{0xF0, 0, 0}}));
  EXPECT_EQ(digestOf({0xA5, 0xFF}, 9), spongeOf({{0xA5, 0xC0, 0}}));
}

TEST(Photon, ZeroRoundsLeaveTheStateAlone)
{
  State state = sample();
  Permutation(cells(state), 0);
  EXPECT_EQ(state, sample());
}

TEST(Photon, PermutationIsAddKeyThenTableRound)
{
  State expected = sample();
  for (int round = 0; round < 3; ++round) {
    AddKey(cells(expected), round);
    SCShRMCS(cells(expected));
  }
  State state = sample();
  Permutation(cells(state), 3);
  EXPECT_EQ(state, expected);
}

TEST(Photon, AddKeyXorsTheRoundConstantsIntoColumnZero)
{
  State state{};
  AddKey(cells(state), 0);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(state[i][0], RC[i][0]);
    for (int j = 1; j < 5; ++j)
      EXPECT_EQ(state[i][j], 0);
  }
  AddKey(cells(state), 0);
  EXPECT_EQ(state, State{});
}

TEST(Photon, FieldMultiplicationInGf16)
{
  struct Product
  {
    unsigned char a, b, product;
  };
  const Product products[] = {{0, 9, 0}, {1, 13, 13}, {2, 8, 3}, {2, 9, 1}, {4, 4, 3}, {15, 15, 10}, {7, 11, 4}};
  for (const Product& p : products) {
    EXPECT_EQ(FieldMult(p.a, p.b), p.product) << int(p.a) << "*" << int(p.b);
    EXPECT_EQ(FieldMult(p.b, p.a), p.product);
  }
  for (unsigned a = 0; a < 16; ++a)
    for (unsigned b = 0; b < 16; ++b)
      EXPECT_LT(FieldMult(static_cast<unsigned char>(a), static_cast<unsigned char>(b)), 16);
}

TEST(Photon, SingleRoundSteps)
{
  State state = sample();
  SubCell(cells(state));
  for (int k = 0; k < 25; ++k)
    EXPECT_EQ(state[k / 5][k % 5], sbox[sample()[k / 5][k % 5]]);

  state = sample();
  ShiftRow(cells(state));
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      EXPECT_EQ(state[i][j], sample()[i][(j + i) % 5]);

  // A unit column comes out as the matching column of the mixing matrix.
  for (int k = 0; k < 5; ++k) {
    State unit{};
    unit[k][2] = 1;
    MixColumn(cells(unit));
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(unit[i][2], MixColMatrix[i][k]);
  }
}

// The table-driven round mixes with its own coefficients, not with MixColMatrix: the composed round of
// SubCell, ShiftRow and MixColumn gives another state.
TEST(Photon, TableRoundUsesItsOwnCoefficients)
{
  static const unsigned char c[5][5] = {
      {7, 2, 3, 9, 2}, {2, 1, 5, 8, 13}, {5, 11, 9, 12, 1}, {2, 7, 15, 11, 12}, {14, 11, 3, 5, 9}};
  State table = sample();
  SCShRMCS(cells(table));

  State composed = sample();
  SubCell(cells(composed));
  ShiftRow(cells(composed));
  State mixed{};
  for (int j = 0; j < 5; ++j)
    for (int k = 0; k < 5; ++k)
      for (int i = 0; i < 5; ++i)
        mixed[k][j] ^= FieldMult(c[k][i], composed[i][j]);
  EXPECT_EQ(table, mixed);

  MixColumn(cells(composed));
  EXPECT_NE(table, composed);
}

TEST(Photon, NibbleAndBitUtilities)
{
  const unsigned char data[] = {0xAB, 0xCD, 0xEF};
  EXPECT_EQ(GetByte(data, 0), 0xA);
  EXPECT_EQ(GetByte(data, 4), 0xB);
  EXPECT_EQ(GetByte(data, 8), 0xC);
  EXPECT_EQ(GetByte(data, 20), 0xF);

  struct Write
  {
    std::array<unsigned char, 2> before;
    unsigned char value;
    int position, bits;
    std::array<unsigned char, 2> after;
  };
  const Write writes[] = {
      {{0x00, 0x00}, 0xA, 0, 4, {0xA0, 0x00}},
      {{0x00, 0x00}, 0xA, 4, 4, {0x0A, 0x00}},
      {{0xFF, 0xFF}, 0x0, 6, 3, {0xFC, 0x7F}},
      {{0x00, 0x00}, 0x5, 6, 3, {0x02, 0x80}},
      {{0x12, 0x34}, 0xFF, 4, 8, {0x1F, 0xF4}},
      {{0x00, 0x00}, 0xFF, 3, 1, {0x10, 0x00}},
  };
  for (const Write& w : writes) {
    std::array<unsigned char, 2> buffer = w.before;
    WriteByte(buffer.data(), w.value, w.position, w.bits);
    EXPECT_EQ(buffer, w.after) << "value " << int(w.value) << " at " << w.position;
  }

  State state{};
  state[0] = {1, 2, 3, 4, 5};
  state[1][0] = 0xB;
  std::array<unsigned char, 4> out{0xFF, 0xFF, 0xFF, 0x00};
  WordToByte(cells(state), out.data(), 4, 22); // five cells and the top two bits of the sixth
  EXPECT_EQ(out, (std::array<unsigned char, 4>{0xF1, 0x23, 0x45, 0x80}));

  State xored{};
  WordXorByte(cells(xored), data, 4, 3, 12);
  EXPECT_EQ(xored[0][3], 0xB);
  EXPECT_EQ(xored[0][4], 0xC);
  EXPECT_EQ(xored[1][0], 0xD);
  WordXorByte(cells(xored), data, 8, 3, 6); // a last group of two bits takes the nibble's top two
  EXPECT_EQ(xored[0][3], 0xB ^ 0xC);
  EXPECT_EQ(xored[0][4], 0xC ^ 0xC);
}

TEST(Photon, PermutationOnBytePacksTheNibblesBack)
{
  unsigned char buffer[13];
  for (int k = 0; k < 13; ++k)
    buffer[k] = static_cast<unsigned char>(0x3C + 17 * k);
  unsigned char original[13];
  std::memcpy(original, buffer, sizeof buffer);

  State state;
  for (int cell = 0; cell < 25; ++cell)
    state[cell / 5][cell % 5] = GetByte(original, 4 * cell);
  Permutation(cells(state), 12);

  PermutationOnByte(buffer, 12);
  for (int cell = 0; cell < 25; ++cell)
    EXPECT_EQ(GetByte(buffer, 4 * cell), state[cell / 5][cell % 5]) << "cell " << cell;
  EXPECT_EQ(buffer[12] & 0x0F, original[12] & 0x0F);
}

TEST(Photon, SqueezeWritesRowZeroBetweenPermutations)
{
  State state = sample();
  State copy = state;
  unsigned char digest[PHOTON_DIGEST_BYTES];
  Squeeze(cells(state), digest);
  for (int m = 0; m < 5; ++m) {
    EXPECT_EQ(digest[2 * m], copy[0][0] * 16 + copy[0][1]);
    EXPECT_EQ(digest[2 * m + 1], copy[0][2] * 16 + copy[0][3]);
    if (m < 4)
      Permutation(cells(copy), 12);
  }
  EXPECT_EQ(state, copy);
}

TEST(PhotonPrinters, DigestAndStates)
{
  const unsigned char digest[PHOTON_DIGEST_BYTES] = {0x00, 0x0A, 0xFF, 0x10, 1, 2, 3, 4, 5, 0x9C};
  testing::internal::CaptureStdout();
  printDigest(digest);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "000aff1001020304059c\n");

  State state = initial();
  testing::internal::CaptureStdout();
  PrintState(cells(state)); // DEBUG is clear: nothing
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

  DEBUG = 1;
  const uint32_t columns[5] = {0x43210, 0x0000F, 0x000A0, 0, 0xB0000};
  testing::internal::CaptureStdout();
  PrintState_Column(columns);
  DEBUG = 0;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " 0  F  0  0  0 \n"
                                                    " 1  0  A  0  0 \n"
                                                    " 2  0  0  0  0 \n"
                                                    " 3  0  0  0  0 \n"
                                                    " 4  0  0  0  B \n"
                                                    "\n");
}

TEST(PhotonSelfTests, TestVector2PrintsTheInitialState)
{
  testing::internal::CaptureStdout();
  TestVector2();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " 0  0  0  0  0 \n"
                                                    " 0  0  0  0  0 \n"
                                                    " 0  0  0  0  0 \n"
                                                    " 0  0  0  0  1 \n"
                                                    " 4  1  4  1  0 \n"
                                                    "\n");
  EXPECT_EQ(DEBUG, 0);
}

TEST(PhotonSelfTests, TestVector1PrintsTheDigestOfItsMessage)
{
  const std::string message = "The PHOTON Lightweight Hash Functions Family";
  const std::vector<unsigned char> bytes(message.begin(), message.end());
  DEBUG = 1;
  testing::internal::CaptureStdout();
  TestVector1();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "(\"" + message + "\") = " + digestOf(bytes, 352) + "\n");
  EXPECT_EQ(DEBUG, 0);
  // Fixed by an independent model of the hash (tests/libs/litehash/photon_model.py).
  EXPECT_EQ(digestOf(bytes, 352), "7f8316e891750b816158");
}

TEST(PhotonSelfTests, TestSpeedReportsCyclesPerByte)
{
  testing::internal::CaptureStdout();
  TestSpeed();
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_THAT(output, testing::MatchesRegex("[0-9]+ cycles per byte\n"));
}

TEST(CycleTimer, CountsFromTheStart)
{
  const uint64_t start = tstart();
  const uint64_t first = tdiff();
  const uint64_t second = tdiff();
  EXPECT_GT(start, 0u);
  EXPECT_LE(first, second);
  testing::internal::CaptureStdout();
  ptdiff();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::MatchesRegex("[0-9]+ cycles\n"));
}

} // namespace
