/*
 * Runs one piece of work on its own thread and the step after it on the caller's: Start stores
 * both and starts Run, Run marks the exchange finished once the work returns, and Poll then joins
 * the thread and calls the follow-up.
 */
#include "game/OnlineExchange.h"

#include "engine/kaThread.h"

#include <utility>

OnlineExchange::OnlineExchange() : m_thread(nullptr), m_finished(false), m_cancel(false) {}

OnlineExchange::~OnlineExchange()
{
    if (!m_thread)
        return;
    m_cancel = true;
    kaThread::WaitThread(m_thread, nullptr);
}

bool OnlineExchange::Start(Step work, Step then)
{
    if (m_thread)
        return false;
    m_work = std::move(work);
    m_then = std::move(then);
    m_finished = false;
    m_cancel = false;
    m_thread = kaThread::CreateThread(&Run, this);
    return m_thread != nullptr;
}

void OnlineExchange::Poll()
{
    if (!m_thread || !m_finished)
        return;
    kaThread::WaitThread(m_thread, nullptr);
    m_thread = nullptr;
    // What follows may start the next exchange.
    const Step then = std::move(m_then);
    m_then = nullptr;
    m_work = nullptr;
    if (then)
        then();
}

int OnlineExchange::Run(void* self)
{
    OnlineExchange* exchange = static_cast<OnlineExchange*>(self);
    exchange->m_work();
    exchange->m_finished = true;
    return 0;
}
