/*
 * Turns the session's error, notice and run-end codes into Spanish text for the user, and words
 * the progress line of a replay. Errors are found by searching a table for their code, while
 * notices and run ends index theirs by enum value, so those two tables depend on the enums' order.
 * Texts that name a listing row hold a `%s`, filled in just before they are returned. A code
 * without an entry gives empty text. Nothing here changes after start-up: the tables are constant,
 * and each call works from its arguments alone.
 */
#include "session/session_texts.h"

#include "present/byte_text.h"

#include <cstdio>
#include <iterator>

namespace {

struct ErrorEntry {
    SessionError error;
    ErrorText words;
};

// Each entry carries its own code, so the order is free and need not follow the enum.
// `SessionError::none` has no entry and falls through to the empty text in `errorText`.
const ErrorEntry errorTexts[] = {
    {SessionError::noPort,
     {"Imposible abrir conexión, compruebe que el puerto serie existe.", "Importante"}},
    {SessionError::portInUse,
     {"Imposible abrir conexión, compruebe que el puerto serie existe.\n\nPuerto en uso por otro "
      "programa.",
      "Importante"}},
    {SessionError::portMissing,
     {"Imposible abrir conexión, compruebe que el puerto serie existe.\n\nSin placa: escriba sim "
      "en «Puerto Serie:» para usar la placa integrada.",
      "Importante"}},
    {SessionError::wrongReply,
     {"Paquete recibido distinto del esperado, ¿Está Realmente el KYR en el puerto serie "
      "especificado?.",
      "Importante"}},
    {SessionError::initialiseFailed,
     {"Imposible inicializar el KYR,\r\n¿Está conectado?", "Error"}},
    {SessionError::connectFailed, {"Imposible inicializar KYR.", "Error"}},
    {SessionError::startFailed, {"Imposible activar start del KYR,\r\n¿Está conectado?", "Error"}},
    {SessionError::cycleFailed,
     {"Imposible dejecutar un ciclo de reloj,\r\n¿Está conectado?", "Error"}},
    {SessionError::instructionFailed,
     {"Imposible dejecutar una instrucción,\r\n¿Está conectado?", "Error"}},
    {SessionError::clockOnFailed,
     {"Imposible habilitar el reloj del KYR,\r\n¿Está conectado?", "Error"}},
    {SessionError::clockOffFailed,
     {"Imposible deshabilitar el reloj del KYR,\r\n¿Está conectado?", "Error"}},
    {SessionError::stateReadFailed,
     {"Error obteniendo datos del KYR, datos no actualizados.", "Error"}},
    {SessionError::notConnected, {"Sin placa conectada: pulse «Conectar».", nullptr}},
    {SessionError::busy, {"Espere: la placa está ejecutando el programa.", nullptr}},
    {SessionError::noProgram,
     {"No hay programa cargado: abra un fuente (Ctrl+O) o elija un binario en «Código (BIN):».",
      nullptr}},
    {SessionError::waitingForStart, {"El programa espera «Activar Start».", nullptr}},
    {SessionError::nothingToStepBack,
     {"Nada que retroceder: no se ha ejecutado nada desde «Activar Start».", nullptr}},
    {SessionError::stepBackAfterFreeClock,
     {"No se puede retroceder: el reloj libre ha funcionado desde la carga y esta placa solo "
      "retrocede repitiendo los pasos.",
      nullptr}},
    {SessionError::stepBackOverFreeClock,
     {"No se puede retroceder: los pasos del reloj libre no se pueden deshacer.", nullptr}},
    {SessionError::stepBackAfterEdit,
     {"No se puede retroceder: la memoria de datos se editó a mano desde la carga.", nullptr}},
    {SessionError::replayFailed,
     {"Imposible retroceder: la placa no completó la repetición,\r\n¿Está conectado?", "Error"}},
    {SessionError::replayStopped,
     {"Retroceso detenido: la placa quedó en el punto al que llegó la repetición.", nullptr}},
    {SessionError::replayDiverged,
     {"La repetición no llegó al mismo estado: ¿han cambiado las entradas?", nullptr}},
    {SessionError::boardClaimed, {"La placa está en uso por otro depurador", "Importante"}},
    {SessionError::boardUsedElsewhere,
     {"La placa ha sido usada por otro programa: vuelva a conectar", nullptr}},
};

// A notice inserted in the middle of the enum needs its text at the same position here, or the
// later ones show their neighbour's words; nothing checks this when compiling.
const char *const noticeTexts[] = {
    // indexed by SessionNotice
    "Programa iniciado con «Activar Start». ",
    "Puerto en uso por otro programa.",
    "Reloj libre: esta placa no deja seguir los contadores.",
    "Se envia posición datos.",
    ("Retrocediendo: se repite la ejecución desde el principio con las entradas tal como "
     "están ahora."),
    "La placa y el modelo difieren en $%s: se sigue paso a paso", // %s is the row
};

// Each text is used as a printf format, also those that name no row: a literal percent sign would
// have to be doubled.
const char *const endTexts[] = {
    // indexed by RunEnd; %s is the row
    "",
    "Punto de ruptura en $%s",
    "Detenido en el cursor, $%s",
    "Programa terminado (STOP)",
    "Detenido por el usuario en $%s",
    "Ejecución interrumpida por un error",
    "Dato vigilado, detenido en $%s",
    "Paso terminado en $%s",
};

} // namespace

// The pointers returned lead to string literals, so a caller may keep them for as long as the
// program runs.
ErrorText errorText(SessionError error) {
    for (const ErrorEntry &entry : errorTexts) {
        if (entry.error == error) {
            return entry.words;
        }
    }
    return {"", nullptr};
}

// Gives the table's text as it stands: for `modelDiffers` that is the pattern with its `%s` still
// in it, so that notice needs the overload with a row.
const char *noticeText(SessionNotice notice) {
    const auto i = static_cast<std::size_t>(notice);
    return i < std::size(noticeTexts) ? noticeTexts[i] : "";
}

std::string noticeText(SessionNotice notice, std::uint8_t row) {
    // Only `modelDiffers` is a format; the other notices are copied as they are and `row` is
    // ignored.
    if (notice != SessionNotice::modelDiffers) {
        return noticeText(notice);
    }
    char text[80];
    std::snprintf(text, sizeof text, noticeText(notice), formatHexByte(row).c_str());
    return text;
}

std::string runEndText(RunEnd end, std::uint8_t pc) {
    const auto i = static_cast<std::size_t>(end);
    if (i >= std::size(endTexts)) {
        return "";
    }
    char text[80];
    // For an end that names no row the extra argument is simply ignored by snprintf, so one call
    // serves the whole table.
    std::snprintf(text, sizeof text, endTexts[i], formatHexByte(pc).c_str());
    return text;
}

std::string replayProgressText(std::uint64_t done, std::uint64_t total,
                               std::chrono::steady_clock::duration elapsed) {
    char text[160];
    // `length` must stay below the buffer's size, since the later calls subtract it from `sizeof
    // text`, which is unsigned. Even two counts of 20 digits take only 75 bytes here.
    int length = std::snprintf(text, sizeof text, "Retrocediendo: %llu de %llu pasos repetidos",
                               static_cast<unsigned long long>(done),
                               static_cast<unsigned long long>(total));
    const double seconds = std::chrono::duration<double>(elapsed).count();
    // Measured over a tenth of a second at least, the rate is worth telling.
    if (done > 0 && done < total && seconds >= 0.1) {
        // Assumes the remaining steps go at the average pace so far: 50 of 200 steps in 2 s leave
        // 2 * 150 / 50 = 6 s. The condition above keeps `done` from being a zero divisor and
        // `total - done` from wrapping round. Below one second the text changes, as `%.0f` could
        // round to 0.
        const double left = seconds * static_cast<double>(total - done) / static_cast<double>(done);
        length +=
            left < 1
                ? std::snprintf(text + length, sizeof text - length, ", falta menos de 1 s")
                : std::snprintf(text + length, sizeof text - length, ", faltan unos %.0f s", left);
    }
    // Written over the terminator of what is there, with or without an estimate.
    std::snprintf(text + length, sizeof text - length, " (Esc detiene)");
    return text;
}
