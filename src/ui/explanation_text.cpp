// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/explanation_text.hpp"

namespace karvento {

namespace {

std::vector<std::string> BuildExplanation()
{
    const std::string separator(144, '=');
    return {
        "AUFGABENSTELLUNG:",
        "Gesucht ist eine gute Näherung für den Ersatzwiderstand und für die Potentialverteilung in einer ebenen Anordnung aus zwei sehr gut",
        "leitenden Elektroden, zwei verschiedenen Widerstandsmaterialien gleicher Schichtdicke und einem isolierenden Material sehr kleiner Leitfähigkeit.",
        "Die Form der Elektroden und der Widerstandsbereiche kann der Anwender frei gestalten.",
        "Der nutzbare Teil des Bildschirms legt die größtmögliche Geometrie fest; er wird in kleine Quadrate eingeteilt, denen die Materialien zugeordnet werden.",
        "Je kleiner die Quadrate sind, desto besser nähert die diskretisierte Anordnung die wirkliche an.",
        "Neben dem Isolator (dem Anfangswert der ganzen Anordnung) stehen zwei Widerstandsmaterialien zur Verfügung, eines davon mit wählbarem Wert.",
        "Wie die Anordnung eingegeben wird, ist unter EINGABE beschrieben.",
        separator,
        "",
        "EINGABE:",
        "Mit einer Taste wie \"Die positive Elektrode bearbeiten\" wird die Eigenschaft gewählt, die als nächste bearbeitet werden soll.",
        "Zu Beginn besteht die ganze Fläche aus isolierendem Material.",
        "Ein Klick mit der linken Maustaste (Taste gedrückt halten) legt eine Ecke eines Rechtecks fest, die Stelle des Loslassens die gegenüberliegende Ecke.",
        "Klicken und Loslassen auf demselben Quadrat bearbeitet genau dieses eine Quadrat.",
        "Bereiche lassen sich jederzeit ändern, indem man sie mit einer anderen Eigenschaft übermalt.",
        "Es darf nur eine zusammenhängende positive und nur eine zusammenhängende negative Elektrode geben.",
        "Die Taste \"Berechnung starten\" wird erst freigegeben, wenn beide Elektroden und mindestens ein Widerstandsbereich vorhanden sind.",
        "Nach der Berechnung kann der Widerstand angezeigt werden, und die Taste \"Äquipotentiallinien\" wird freigegeben.",
        separator,
        "",
        "",
        "",
        "",
        "",
        separator,
        "",
        "RECHENMETHODE:",
        "An die beiden Elektroden wird eine Stromquelle mit Io = 1 A angeschlossen; der Strompfeil zeigt in die positive Elektrode hinein.",
        "Die negative Elektrode ist das Bezugspotential der Knotenanalyse des von Io gespeisten Netzwerks.",
        "Jedes Quadrat wird durch vier Widerstände mit dem Wert 2 R_Fläche an seinen Außenseiten angenähert.",
        "Das große lineare Gleichungssystem wird mit dem Gauß-Algorithmus mit Spaltenpivotsuche gelöst, was einen großen Rechenaufwand erfordert.",
        "Die Äquipotentiallinien werden stückweise durch lineare Interpolation als Polygonzüge berechnet; kurze Striche senkrecht zu ihnen",
        "zeigen die Richtung der Stromdichtelinien an.",
        "Bei einem Rasterabstand von 16 Pixel passen auf den Bildschirm:",
        "      1920 x 1080 Pixel:   101 Quadrate in x-Richtung,   62 Quadrate in y-Richtung,   6426 Knoten bzw. Gleichungen",
        "      1366 x   768 Pixel:     66 Quadrate in x-Richtung,   42 Quadrate in y-Richtung,   2881 Knoten bzw. Gleichungen",
        separator,
        "",
        "ANWENDUNGSBEISPIEL:",
        "Bestimmung des Wertes und der Abgleichkennlinie eines im Siebdruck hergestellten Dickschichtwiderstands, der durch einen Laserschnitt abgeglichen wird:",
        "Der Schnitt entfernt einen schmalen Streifen des Materials und erhöht so den Widerstandswert.",
        "Die Schicht ist nach dem Drucken 40 um dick, nach dem Trocknen 25 um und nach dem Brennen d = 12.5 um.",
        "Diese Dicke ist zugleich die Bezugsdicke des Flächenwiderstands R_Fläche = rho / d,",
        "der als Kennwert der Widerstandspasten dient.",
        separator,
    };
}

}  // namespace

const std::vector<std::string>& ExplanationLines()
{
    static const std::vector<std::string> lines = BuildExplanation();
    return lines;
}

const std::vector<std::string>& WarningLines()
{
    static const std::vector<std::string> lines = {
        "ACHTUNG BEI DER EINGABE DER BEIDEN ELEKTRODEN:",
        std::string(34, '='),
        "Jede untersuchte Anordnung muss genau eine positive und genau eine negative Elektrode besitzen. ",
        "Die Elektroden dürfen sich nicht berühren (auch nicht an einer gemeinsamen Ecke), da dies zu einem Kurzschluss führen würde.",
        "Bei beiden Elektroden ist die Anordnung der Quadrate frei wählbar, sie müssen jedoch alle mindestens an einer Kante oder an "
        "einer Ecke zusammenhängen.",
    };
    return lines;
}

int ExplanationWarningLine() { return 20; }

}  // namespace karvento
