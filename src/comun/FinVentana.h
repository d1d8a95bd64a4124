#pragma once
#include <exception>
#include <functional>

// How a run's window ends, the same in both desktop programs: once, either by the step that ends it or by the
// first failure of its logic. The failure is kept while the window is shown and thrown again once the showing
// is over, so that the run reports it.
class FinVentana {
public:
    // terminarPorFallo: how the window ends on a failure.
    explicit FinVentana(std::function<void()> terminarPorFallo);

    // Runs one step of the logic: a failure is kept and ends the window.
    void proteger(const std::function<void()>& accion);
    // Keeps the failure, unless one was kept already, and ends the window.
    void retener(std::exception_ptr error);
    // Runs the step that ends the window, unless it has ended: false when it had, or when the step failed.
    bool terminarCon(const std::function<void()>& paso);
    bool terminada() const { return terminada_; }
    bool fallida() const { return static_cast<bool>(error_); }
    // After the showing: throws the failure kept, if any.
    void relanzar() const;

private:
    std::function<void()> terminarPorFallo_;
    std::exception_ptr error_;
    bool terminada_ = false;
};
