// KelCallbackRecord: one registration of a callback, and KelCallbackChunk, the block of one
// subscription's records it sits in.
#ifndef KelCallbackRecord_H
#define KelCallbackRecord_H

#include <cstdint>

class KelComponent;
struct KelCallbackChunk;
struct KelCallbackSubscription;

// One registration: a publisher and a subscription. A tree keeps one or more per node, so it
// holds only its publisher's links, its number and what the subscriber keeps with this one
// registration; its subscription is its chunk's, which it finds from its place in the chunk.
struct KelCallbackRecord {
  // In its publisher's ring, in registration order (the newest's next is the oldest).
  KelCallbackRecord* publisherPrevious;
  KelCallbackRecord* publisherNext;  // while the record is free, the next free one of its chunk
  KelComponent* publisherComponent;  // null once the publisher died
  void* entryData;                   // the subscriber's, for this registration alone
  int number;                        // 0 while the record is free
  std::uint32_t chunkOffset;         // its distance in bytes from its chunk's start, set when first given out

  // The chunk it sits in, and that chunk's subscription.
  inline KelCallbackChunk* Chunk() const;
  inline KelCallbackSubscription* Subscription() const;
};

// A block of one subscription's records, after this header. Chunks grow with the subscription
// (from 4 records to 256), so a subscriber of a few callbacks keeps a small one.
struct KelCallbackChunk {
  KelCallbackSubscription* subscription;
  KelCallbackChunk* previous;  // in the subscription's chunks
  KelCallbackChunk* next;
  KelCallbackChunk* roomPrevious;  // in the subscription's chunks with a free record
  KelCallbackChunk* roomNext;
  KelCallbackRecord* free;  // records given back, linked through publisherNext
  std::uint32_t capacity;   // records the chunk holds
  std::uint32_t made;       // records taken from the chunk's start at least once
  std::uint32_t used;       // live records
  // The chunk's records, right after its header.
  KelCallbackRecord* Records() { return reinterpret_cast<KelCallbackRecord*>(this + 1); }
};

KelCallbackChunk* KelCallbackRecord::Chunk() const {
  return reinterpret_cast<KelCallbackChunk*>(reinterpret_cast<char*>(const_cast<KelCallbackRecord*>(this)) -
                                             chunkOffset);
}

KelCallbackSubscription* KelCallbackRecord::Subscription() const { return Chunk()->subscription; }

#endif
