/*
 * Checks a queue that answers at once when it is empty, and a bounded one whose Enqueue waits
 * while it is full. A second thread plays the producer and later the consumer, and is joined
 * before the final state is read.
 */
#include "import/mmd/reader/synchronized_queues.h"

#include <atomic>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Kuvo3 {
namespace {

TEST(SynchronizedQueues, HandItemsOverInOrderAndNeverWaitWhenEmpty) {
    SynchronizedQueue<int> queue;
    EXPECT_EQ(queue.Take(), std::nullopt);
    queue.Enqueue(1);
    queue.Enqueue(2);
    EXPECT_EQ(queue.Count(), 2);
    EXPECT_EQ(queue.Take(), 1);
    EXPECT_EQ(queue.Take(), 2);

    BlockingQueue<std::shared_ptr<int>> blocking(1);
    EXPECT_EQ(blocking.DequeueNonBlocking(), std::nullopt);
    blocking.Enqueue(std::make_shared<int>(1));
    EXPECT_THROW(blocking.Enqueue(nullptr), Error) << "refused at once, not held until there is room";
}

TEST(SynchronizedQueues, AFullQueueHoldsItsProducerUntilAnItemIsTaken) {
    BlockingQueue<int> queue(2);
    queue.Enqueue(1);
    queue.Enqueue(2);
    // Stays -1 until Enqueue returns. Taking 1 leaves one item, and adding 3 makes two, the result
    // expected below.
    std::atomic<int> third = -1;
    std::thread producer([&] { third = queue.Enqueue(3); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(third, -1) << "still waiting for room";
    EXPECT_EQ(queue.Dequeue(), 1);
    producer.join();
    EXPECT_EQ(third, 2);

    std::thread consumer([&] {
        // The queue is full with 2 and 3 at this point, so Enqueue(4) may have to wait for this
        // thread to take one.
        for (int expected : {2, 3, 4}) EXPECT_EQ(queue.Dequeue(), expected);
    });
    queue.Enqueue(4);
    consumer.join();
    EXPECT_EQ(queue.Count(), 0);
}

}  // namespace
}  // namespace Kuvo3
