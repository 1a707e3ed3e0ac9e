#ifndef ONLINE_EXCHANGE_H
#define ONLINE_EXCHANGE_H

#include <SDL.h>

#include <atomic>
#include <functional>

// One exchange with the highscore server at a time, on a thread of its
// own, so that the frame loop never waits for the network. The work runs on
// that thread and touches only what it owns; once it is over, Poll, in the
// frame loop, waits for the thread and runs what follows there.
class OnlineExchange
{
public:
    typedef std::function<void()> Step;

    OnlineExchange();
    // Gives a running exchange up and waits for its thread (about a second
    // at most); what would have followed does not run.
    ~OnlineExchange();
    OnlineExchange(const OnlineExchange&) = delete;
    OnlineExchange& operator=(const OnlineExchange&) = delete;

    // False, and nothing started, while another exchange runs or no thread
    // could be made.
    bool Start(Step work, Step then);
    bool IsBusy() const { return m_thread != nullptr; }
    // Call once a frame: runs what follows a finished exchange.
    void Poll();
    // The flag the work hands to the HTTP client, set when the exchange is
    // given up.
    const std::atomic<bool>* GetCancelFlag() const { return &m_cancel; }

private:
    static int Run(void* self);

    Step m_work;
    Step m_then;
    SDL_Thread* m_thread;
    std::atomic<bool> m_finished;
    std::atomic<bool> m_cancel;
};

#endif
