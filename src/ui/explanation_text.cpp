// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/explanation_text.hpp"

namespace karvento {

namespace {

// Builds the explanation as a list of brace-initialised sections, each written as {title,
// paragraphs, warning flag}. The order of the list is the order in which the explanation window
// renders them: a bold title, then each paragraph as a block of its own, then a rule. Of the ten
// sections, only the third, about the two electrodes, sets the flag, so it alone is drawn in red
// and in the warning font. Paragraphs carry no line breaks of their own, because the text edit
// wraps them to its width.
std::vector<ExplanationSection> BuildExplanation()
{
    // Adjacent string literals join at compile time, so one paragraph may span several source
    // lines without gaining spaces or breaks. The shortcuts, file extension, screen sizes and
    // limits named in this prose are text only. Nothing here reads them or checks them against the
    // program, so they change only when these strings are edited. A new section needs only another
    // {title, paragraphs, warning} entry; it then appears in the window at its place in this list,
    // with no other change.
    return {
        {"AUFGABENSTELLUNG:",
         {"Gesucht ist eine gute Näherung für den Ersatzwiderstand und für die Potentialverteilung in einer ebenen "
          "Anordnung aus zwei sehr gut leitenden Elektroden, zwei verschiedenen Widerstandsmaterialien gleicher "
          "Schichtdicke und einem isolierenden Material sehr kleiner Leitfähigkeit.",
          "Die Form der Elektroden und der Widerstandsbereiche kann der Anwender frei gestalten. Der nutzbare Teil des "
          "Bildschirms legt die größtmögliche Geometrie fest; er wird in kleine Quadrate eingeteilt, denen die "
          "Materialien zugeordnet werden. Je kleiner die Quadrate sind, desto besser nähert die diskretisierte "
          "Anordnung die wirkliche an.",
          "Neben dem Isolator (dem Anfangswert der ganzen Anordnung) stehen zwei Widerstandsmaterialien zur Verfügung, "
          "jedes mit wählbarem Flächenwiderstand. Wie die Anordnung eingegeben wird, ist unter EINGABE beschrieben."},
         false},
        {"EINGABE:",
         {"Mit einer Taste wie \"Die positive Elektrode bearbeiten\" wird die Eigenschaft gewählt, die als nächste "
          "bearbeitet werden soll; die gewählte Taste bleibt gedrückt. Zu Beginn besteht die ganze Fläche aus "
          "isolierendem Material, und gezeichnet wird Isolator.",
          "Ein Klick mit der linken Maustaste (Taste gedrückt halten) legt eine Ecke eines Rechtecks fest, die Stelle "
          "des Loslassens die gegenüberliegende Ecke; während des Ziehens zeigt ein Rahmen das Rechteck und die "
          "Zeile unter den Werkzeugen seine Maße. Klicken und Loslassen auf demselben Quadrat bearbeitet genau dieses "
          "eine Quadrat. Mit der rechten Maustaste wird radiert: das Rechteck wird Isolator, gleich welche "
          "Eigenschaft gewählt ist. Esc bricht ein Ziehen ab; beim Loslassen geschieht dann nichts.",
          "Bereiche lassen sich jederzeit ändern, indem man sie mit einer anderen Eigenschaft übermalt. Es darf nur "
          "eine zusammenhängende positive und nur eine zusammenhängende negative Elektrode geben.",
          "Die Taste \"Rechnung starten\" wird erst freigegeben, wenn beide Elektroden und mindestens ein "
          "Widerstandsbereich vorhanden sind. Nach der Berechnung steht der Widerstand in der Statuszeile unter den "
          "Werkzeugen (markieren und mit Strg+C kopieren) und kann als Meldung angezeigt werden, und die Taste "
          "\"Äquipotential-Linien zeichnen\" wird freigegeben."},
         false},
        {"ACHTUNG BEI DER EINGABE DER BEIDEN ELEKTRODEN:",
         {"Jede untersuchte Anordnung muss genau eine positive und genau eine negative Elektrode besitzen. ",
          "Die Elektroden dürfen sich nicht berühren (auch nicht an einer gemeinsamen Ecke), da dies zu einem "
          "Kurzschluss führen würde.",
          "Bei beiden Elektroden ist die Anordnung der Quadrate frei wählbar, sie müssen jedoch alle mindestens an "
          "einer Kante oder an einer Ecke zusammenhängen."},
         true},
        {"RECHENMETHODE:",
         {"An die beiden Elektroden wird eine Stromquelle mit Io = 1 A angeschlossen; der Strompfeil zeigt in die "
          "positive Elektrode hinein. Die negative Elektrode ist das Bezugspotential der Knotenanalyse des von Io "
          "gespeisten Netzwerks.",
          "Jedes Quadrat wird durch vier Widerstände mit dem Wert 2 R_Fläche an seinen Außenseiten angenähert. Das "
          "große lineare Gleichungssystem wird mit dem Gauß-Algorithmus mit Spaltenpivotsuche in 80-Bit-Genauigkeit "
          "gelöst, was einen großen Rechenaufwand erfordert.",
          "Die Äquipotentiallinien werden stückweise durch lineare Interpolation als Polygonzüge berechnet; kurze "
          "Striche senkrecht zu ihnen zeigen die Richtung der Stromdichtelinien an.",
          "Bei einem Rasterabstand von 16 Pixel passen auf den Bildschirm: 1920 x 1080 Pixel: 101 Quadrate in "
          "x-Richtung, 62 Quadrate in y-Richtung, 6426 Knoten bzw. Gleichungen; 1366 x 768 Pixel: 66 Quadrate in "
          "x-Richtung, 42 Quadrate in y-Richtung, 2881 Knoten bzw. Gleichungen."},
         false},
        {"PASTEN UND MASSE:",
         {"Die Flächenwiderstände beider Widerstandsmaterialien stehen in den Listen neben \"R_Fläche 1 =\" und "
          "\"R_Fläche 2 =\": aus der Liste wählen oder eintippen, in Ohm je Quadrat und mit Vorsatz, z. B. 100, "
          "4k7, 10k, 2,5M. Das Netzwerk rechnet mit ihrem Verhältnis (1e-6 bis 1e6); jeder angezeigte Widerstand, "
          "jede Spannung und jede Leistung gilt für die eingestellten Pasten.",
          "Die Zellgröße (die Seite eines Quadrats auf dem Substrat, in µm) gehört zur Anordnung: einstellen mit "
          "\"Zellgröße\" in den Werkzeugen (Strg+Umschalt+M) oder im Analysefenster. Die Zeile unter den Werkzeugen "
          "nennt die Lage der Maus in µm oder mm, der Maßstab unter dem Raster zeigt eine runde Länge."},
         false},
        {"ARBEITSFLÄCHE:",
         {"\"Raster verfeinern\" (Strg+Umschalt+F) teilt jede Zelle in 2 x 2 Zellen: die Zellgröße halbiert sich, "
          "die Zeichnung bleibt. \"Raster vergröbern\" (Strg+Umschalt+G) fasst je 2 x 2 gleiche Zellen zusammen und "
          "lehnt ab, wo dabei etwas verloren ginge. Ein Wechsel des Rasters in der Liste oben löscht dagegen die "
          "Anordnung (nach Rückfrage).",
          "\"Rechteck eingeben\" (Strg+R) setzt ein Rechteck eines Materials an eine eingegebene Stelle, in Zellen "
          "oder µm. Mit gedrückter Umschalttaste wird ein Bereich ausgewählt; er lässt sich kopieren (Strg+C), "
          "ausschneiden (Strg+X), an der Zelle unter der Maus einfügen (Strg+V), mit der Maus verschieben und mit "
          "Entf löschen. Esc hebt die Auswahl auf."},
         false},
        {"DATEIEN UND RÜCKGÄNGIG:",
         {"Eine Anordnung wird mit ihren Pasten, ihrer Zellgröße, dem Raster und der Zahl der Äquipotential-Linien "
          "als .kvt-Datei gespeichert (Strg+S, Strg+Umschalt+S) und geöffnet (Strg+O, auch durch Ziehen auf das "
          "Fenster); die Dialoge beginnen im zuletzt benutzten Ordner. Hat ein anderes Programm die Datei inzwischen "
          "geändert, fragt das Programm, bevor es sie überschreibt, und bietet an, sie neu zu laden.",
          "Jede Änderung der Anordnung lässt sich rückgängig machen (Strg+Z) und wiederholen (Strg+Y). Strg+E "
          "speichert die gezeigte Ansicht als Bild, je nach Dateiendung als PNG, SVG oder PDF. \"Bericht\" "
          "(Strg+Umschalt+P) speichert eine Seite mit Anordnung, R, Pasten, Maßen und den Ergebnissen des "
          "Analysefensters als PDF; Strg+P druckt sie."},
         false},
        {"ANALYSE:",
         {"Das Analysefenster (Strg+Umschalt+A) öffnet sich neben der Anordnung. Nach einer Rechnung zeigt es Stromdichte "
          "und Leistung: die heißesten Zellen, die Anteile der Materialien, den Temperaturkoeffizienten der "
          "Anordnung und, mit einem Arbeitspunkt in mA, V oder mW, Strom- und Leistungsdichten in A/mm und W/mm² für "
          "die eingestellten Pasten. \"Stromdichte anzeigen\" färbt die Zellen nach der Stromdichte.",
          "ABGLEICH: Ein Laserschnitt (Stich, L-Schnitt, Doppelstich, Serpentine) wird mit Startzelle, Richtung und "
          "Längen beschrieben oder mit der Maus auf dem Raster gewählt (Startzelle drücken, in Schnittrichtung "
          "ziehen; Esc oder Schließen des Fensters beendet die Wahl). \"Simulieren\" schneidet Zelle um Zelle und "
          "zeigt R und seinen Anstieg über der Schnittlänge; mit einem Zielwert endet der Schnitt dort. "
          "\"Abgleichen\" schneidet die simulierten Zellen in die Anordnung, als ein Schritt, der sich rückgängig "
          "machen lässt.",
          "GENAUIGKEIT: Jede Zelle wird in k x k Teilzellen geteilt und neu gerechnet; aus der Folge folgt der "
          "Widerstand der gezeichneten Form mit einer Fehlerschätzung. Ändert sich die Anordnung während einer "
          "Rechnung, wird deren Ergebnis verworfen."},
         false},
        {"ANWENDUNGSBEISPIEL:",
         {"Bestimmung des Wertes und der Abgleichkennlinie eines im Siebdruck hergestellten Dickschichtwiderstands, "
          "der durch einen Laserschnitt abgeglichen wird: Der Schnitt entfernt einen schmalen Streifen des Materials "
          "und erhöht so den Widerstandswert.",
          "Die Schicht ist nach dem Drucken 40 um dick, nach dem Trocknen 25 um und nach dem Brennen d = 12.5 um. "
          "Diese Dicke ist zugleich die Bezugsdicke des Flächenwiderstands R_Fläche = rho / d, der als Kennwert der "
          "Widerstandspasten dient."},
         false},
        {"BILDSCHIRM:",
         {"Das Fenster braucht mindestens 768 Pixel Höhe; auf größeren Bildschirmen als 1920 x 1080 Pixel hat es diese "
          "Größe und steht in der Mitte. \"karvento --size BREITExHÖHE\" wählt eine andere Fenstergröße."},
         false},
    };
}

}  // namespace

// Hands every caller the same list, built on the first call. The window iterates it directly, so
// it never holds a copy of its own. The return type is a const reference, so callers can read the
// sections but cannot reorder or edit them; any change must be made in the list built above.
const std::vector<ExplanationSection>& ExplanationSections()
{
    // A function-local static is initialised exactly once, on the first call. The language makes
    // that initialisation thread-safe, so concurrent first calls still build the list only once.
    // The object lives until program exit, which keeps the returned reference valid for as long as
    // any window holds it.
    static const std::vector<ExplanationSection> sections = BuildExplanation();
    // Returning the static by reference avoids rebuilding or copying all ten sections and their
    // paragraph strings on each call.
    return sections;
}

}  // namespace karvento
