/*
 * Keeps the first exception of a window's logic and ends the window once: proteger and terminarCon
 * send failures through retener, and relanzar throws the kept one after the showing.
 */
#include "comun/FinVentana.h"

#include <utility>

FinVentana::FinVentana(std::function<void()> terminarPorFallo) : terminarPorFallo_(std::move(terminarPorFallo)) {}

void FinVentana::proteger(const std::function<void()>& accion)
{
    try {
        accion();
    } catch (...) {
        retener(std::current_exception());
    }
}

void FinVentana::retener(std::exception_ptr error)
{
    // Later failures are dropped; only the first reaches relanzar.
    if (!error_) error_ = std::move(error);
    terminada_ = true;
    terminarPorFallo_();
}

bool FinVentana::terminarCon(const std::function<void()>& paso)
{
    if (terminada_) return false;
    terminada_ = true;
    proteger(paso);
    return !fallida();
}

void FinVentana::relanzar() const
{
    if (error_) std::rethrow_exception(error_);
}
