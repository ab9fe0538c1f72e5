#include "FrameCoding.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

namespace hrefgf {

namespace {

// The fewest bits a code of the frame's data may start from: those of its highest pixel value, at
// least 2 and at most the table's (every pixel indexes the table). A frame that uses only the first
// colours of a larger table codes with shorter codes.
int BitsFor(const std::vector<uint8_t>& pixels, int tableBits) {
  if (tableBits <= 2) return 2;
  // Eight pixels a step, until one of them needs the table's every bit.
  const uint64_t topBit = 0x0101010101010101ull << (tableBits - 1);
  uint64_t eight = 0;
  size_t i = 0;
  for (; i + 8 <= pixels.size() && (eight & topBit) == 0; i += 8) {
    uint64_t word;
    std::memcpy(&word, pixels.data() + i, sizeof word);
    eight |= word;
  }
  if ((eight & topBit) != 0) return tableBits;
  unsigned any = 0;  // every bit set in some pixel: its highest is the highest value's
  for (int k = 0; k < 8; ++k) any |= static_cast<unsigned>(eight >> (8 * k)) & 0xFFu;
  for (; i < pixels.size(); ++i) any |= pixels[i];
  int bits = 2;
  while ((1u << bits) <= any) ++bits;
  return bits;
}

}  // namespace

TLzwCoder& TFrameCoder::Greedy(int bits) {
  std::unique_ptr<TLzwCoder>& greedy = FGreedy[bits];
  if (!greedy) greedy = std::make_unique<TLzwCoder>(bits);
  return *greedy;
}

void TFrameCoder::Code(TCodingJob& job) {
  job.Coded.clear();
  const std::vector<uint8_t>* chosen = &job.Given;
  int bits = BitsFor(job.Given, job.Table.Bits);
  if (!job.HasResolved) {
    Greedy(bits).Code(job.Given.data(), job.Given.size(), job.Coded);
  } else {
    // The resolved pixels are mostly the shorter; the given ones are coded second, and given up as
    // soon as they are longer. On a tie they are kept.
    const int givenBits = bits;
    chosen = &job.Resolved;
    bits = BitsFor(job.Resolved, job.Table.Bits);
    Greedy(bits).Code(job.Resolved.data(), job.Resolved.size(), job.Coded);
    FTrial.clear();
    if (Greedy(givenBits).Code(job.Given.data(), job.Given.size(), FTrial, job.Coded.size())) {
      job.Coded.swap(FTrial);
      chosen = &job.Given;
      bits = givenBits;
    }
  }
  if (!FOptimize) return;
  std::unique_ptr<TLzwOptimizer>& optimizer = FOptimizer[bits];
  if (!optimizer) optimizer = std::make_unique<TLzwOptimizer>(bits);
  optimizer->Shorten(chosen->data(), chosen->size(), job.Coded);
}

TCodingQueue::TCodingQueue(unsigned helpers, bool optimize) : FOwnCoder(optimize), FOptimize(optimize) {
  // Enough jobs on their way to keep every thread busy while the writer reads and writes.
  const size_t depth = 3 * (size_t{helpers} + 1);
  for (size_t i = 0; i < depth; ++i) FJobs.push_back(std::make_unique<TCodingJob>());
  FStates.assign(depth, TState::Free);
  for (unsigned i = 0; i < helpers; ++i) {
    try {
      FHelpers.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      break;  // fewer helpers, or none: the calling thread codes what they would have
    }
  }
}

TCodingQueue::~TCodingQueue() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FStopping = true;
  }
  FChanged.notify_all();
  for (std::thread& helper : FHelpers) helper.join();
}

size_t TCodingQueue::FirstWaiting() const {
  for (size_t k = 0; k < FCount; ++k) {
    const size_t at = (FHead + k) % FJobs.size();
    if (FStates[at] == TState::Waiting) return at;
  }
  return FJobs.size();
}

void TCodingQueue::CodeOne(TFrameCoder& coder, TCodingJob& job) {
  try {
    coder.Code(job);
  } catch (...) {
    job.Failure = std::current_exception();
  }
}

void TCodingQueue::Submit() {
  const size_t at = (FHead + FCount) % FJobs.size();
  FJobs[at]->Failure = nullptr;
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FStates[at] = TState::Waiting;
    ++FCount;
  }
  FChanged.notify_one();
}

TCodingJob& TCodingQueue::Oldest() {
  std::unique_lock<std::mutex> lock(FLock);
  while (FStates[FHead] != TState::Done) {
    const size_t at = FirstWaiting();
    if (at == FJobs.size()) {
      FChanged.wait(lock);
      continue;
    }
    FStates[at] = TState::Coding;
    lock.unlock();
    CodeOne(FOwnCoder, *FJobs[at]);
    lock.lock();
    FStates[at] = TState::Done;
  }
  lock.unlock();
  TCodingJob& job = *FJobs[FHead];
  if (job.Failure) std::rethrow_exception(job.Failure);
  return job;
}

void TCodingQueue::Retire() {
  const std::lock_guard<std::mutex> lock(FLock);
  FStates[FHead] = TState::Free;
  FHead = (FHead + 1) % FJobs.size();
  --FCount;
}

void TCodingQueue::Help() {
  TFrameCoder coder(FOptimize);
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    size_t at = FJobs.size();
    FChanged.wait(lock, [&] { return FStopping || (at = FirstWaiting()) != FJobs.size(); });
    if (FStopping) return;
    FStates[at] = TState::Coding;
    lock.unlock();
    CodeOne(coder, *FJobs[at]);
    lock.lock();
    FStates[at] = TState::Done;
    FChanged.notify_all();
  }
}

unsigned DefaultCodingHelpers() {
  unsigned cores = std::thread::hardware_concurrency();
#if defined(__linux__)
  // The cores this process may run on, which taskset or a container may make fewer.
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
  return cores > 1 ? std::min(cores - 1, 63u) : 0;
}

}  // namespace hrefgf
