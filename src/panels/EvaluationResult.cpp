/*
 * Adds the scores and picks advice and colour by band: 1 to 15 red, 16 to 20 orange, 21 and above
 * green; a total of 0 or less returns without either.
 */
#include "panels/EvaluationResult.h"

namespace panels {

EvaluationResult UpdateEvaluationResult(const std::array<int, 5>& scores) {
    EvaluationResult r;
    for (int s : scores) r.total = static_cast<std::int16_t>(r.total + s);
    if (r.total <= 0) return r;
    if (r.total <= 15) {
        r.advice = "ABANDONAR el seguimiento";
        r.colour = kEvaluationRed;
    } else if (r.total <= 20) {
        // A total of 18 leaves 3 points missing; 20 leaves 1, which drops the plural "s".
        const int missing = 21 - r.total;
        r.advice = "Van bien pero hay que ganar " + std::to_string(missing) + " punto" + (r.total == 20 ? "" : "s") +
                   " para cerrar";
        r.colour = kEvaluationOrange;
    } else {
        r.advice = "La venta está por cerrarse muy pronto";
        r.colour = kEvaluationGreen;
    }
    return r;
}

}  // namespace panels
