// SPDX-License-Identifier: GPL-3.0-or-later
#include "messages.hpp"

#include <cstddef>
#include <iterator>

namespace karvento {

namespace {

// An Entry pairs a message with its two texts. Line breaks inside a text are "\r", and
// placeholders {1} to {9} are filled by Fill. Lookup goes by position in kCatalogue, not by
// searching for the id.
struct Entry {
    // The id is used only by InIdOrder, which checks that it equals the entry's position.
    // PlainText indexes by position alone.
    MessageId id;
    // String literals have static storage, so PlainText can hand out these pointers for the whole
    // run of the program without copying.
    const char* english;
    // The German text may place its placeholders in a different order from the English one. For
    // example, FileBadSheetValue shows {2} before {1} in German. Fill goes by number, not by
    // position, so both texts take the same argument list.
    const char* german;
};

using M = MessageId;

// In the order of MessageId (checked below).
constexpr Entry kCatalogue[] = {
    {M::ShortCircuit, "The two (ideally conducting) electrodes touch each other and form a short circuit.\r\r"
                      "No meaningful calculation is possible for this arrangement.",
     "Die beiden (ideal leitenden) Elektroden berühren sich und bilden einen Kurzschluss.\r\r"
     "Deshalb ist für diese Anordnung keine sinnvolle Berechnung möglich."},
    {M::MissingPlus, "The arrangement has no positive electrode.\r\rNo calculation is possible.",
     "In Ihrer Anordnung fehlt aktuell die positive Elektrode.\r\rDeshalb ist hier keine Berechnung möglich."},
    {M::MissingMinus, "The arrangement has no negative electrode.\r\rNo calculation is possible.",
     "In Ihrer Anordnung fehlt aktuell die negative Elektrode.\r\rDeshalb ist hier keine Berechnung möglich."},
    {M::PlusRegions, "The positive electrode of the arrangement consists of several separate regions.\r\r"
                     "They must be joined (by a side or a corner), or all but one removed. No calculation is possible.",
     "In Ihrer Anordnung besteht die positive Elektrode aus mehreren getrennten Gebieten.\r\r"
     "Diese Gebiete müssen zusammenhängen (an einer Kante oder an einer Ecke), oder alle bis auf eines "
     "müssen entfernt werden. Deshalb ist hier keine Berechnung möglich."},
    {M::MinusRegions, "The negative electrode of the arrangement consists of several separate regions.\r\r"
                      "They must be joined (by a side or a corner), or all but one removed. No calculation is possible.",
     "In Ihrer Anordnung besteht die negative Elektrode aus mehreren getrennten Gebieten.\r\r"
     "Diese Gebiete müssen zusammenhängen (an einer Kante oder an einer Ecke), oder alle bis auf eines "
     "müssen entfernt werden. Deshalb ist hier keine Berechnung möglich."},
    {M::NoResistance, "The arrangement has no resistance material.\r\rNo calculation is possible.",
     "In Ihrer Anordnung fehlt aktuell ein Widerstandsbereich.\r\rDeshalb ist hier keine Berechnung möglich."},
    {M::NoConduction, "The electrodes of the arrangement are joined only through the insulator, not by "
                      "conducting material.\r\rNo meaningful calculation is possible.",
     "In Ihrer Anordnung gibt es keine leitende Verbindung zwischen den Elektroden: sie sind nur über "
     "den isolierenden Bereich verbunden.\r\rDeshalb ist hier keine sinnvolle Berechnung möglich."},
    {M::Singular, "The system of nodal equations is singular and has no unique solution.\r\r"
                  "No result is possible for this arrangement.",
     "Das Gleichungssystem der Knotenpotentiale ist singulär und hat keine eindeutige Lösung.\r\r"
     "Für diese Anordnung ist deshalb kein Ergebnis möglich."},

    {M::FilmNoPositiveElectrode, "the arrangement has no positive electrode", "In der Anordnung fehlt die positive Elektrode."},
    {M::FilmNoNegativeElectrode, "the arrangement has no negative electrode", "In der Anordnung fehlt die negative Elektrode."},
    {M::FilmElectrodesTouch, "the electrodes touch each other (short circuit)", "Die Elektroden berühren sich (Kurzschluss)."},
    {M::FilmNoConductingPath, "no conducting path between the electrodes", "keine leitende Verbindung zwischen den Elektroden"},
    {M::FilmNotComputed, "nothing has been computed", "Es wurde nichts berechnet."},

    {M::ShapeCornerContact,
     "the current passes between cells {1} and {2}, which touch only at a corner: in the drawn shape a corner "
     "point conducts nothing, so the shape has no value here (join the cells by a side, or part them)",
     "Der Strom fließt zwischen den Zellen {1} und {2}, die sich nur an einer Ecke berühren: in der gezeichneten "
     "Form leitet ein Eckpunkt nicht, deshalb hat die Form hier keinen Wert (die Zellen an einer Kante verbinden "
     "oder trennen)."},
    {M::ShapeIgnoredFilm,
     "resistance material that reaches the current path only through corner points ({1}, the first at the corner "
     "of cells {2} and {3}) carries no current in the drawn shape and is left out",
     "Widerstandsmaterial, das den Strompfad nur über Eckpunkte erreicht ({1}, zuerst an der Ecke der Zellen {2} "
     "und {3}), führt in der gezeichneten Form keinen Strom und bleibt unberücksichtigt."},

    {M::AnalysisArrangement, "The arrangement is inconsistent (grid size or material conductances).",
     "Die Anordnung ist unstimmig (Rastergröße oder Leitwerte der Materialien)."},
    {M::AnalysisPotentials, "The potentials do not belong to this arrangement or are not finite.",
     "Die Potentiale gehören nicht zu dieser Anordnung oder sind keine endlichen Zahlen."},
    {M::AnalysisNoCurrent, "No current flows: all potentials are equal.", "Es fließt kein Strom: alle Potentiale sind gleich."},
    {M::AnalysisNoResistivePath,
     "The current does not flow through resistive film; the layout has no temperature coefficient.",
     "Der Strom fließt nicht durch Widerstandsschicht; die Anordnung hat keinen Temperaturkoeffizienten."},
    {M::AnalysisCellSize, "The cell size must be a finite number greater than 0 (micrometres).",
     "Die Zellgröße muss größer als 0 sein (in µm)."},
    {M::AnalysisCurrent, "The current must be a finite number greater than 0 (milliamperes).",
     "Der Strom muss größer als 0 sein (in mA)."},
    {M::AnalysisVoltage, "The voltage must be a finite number greater than 0 (volts).",
     "Die Spannung muss größer als 0 sein (in V)."},
    {M::AnalysisPower, "The power must be a finite number greater than 0 (milliwatts).",
     "Die Leistung muss größer als 0 sein (in mW)."},
    {M::AnalysisPowerLimit, "The power density limit must be a finite number of at least 0 (W/mm^2).",
     "Die Grenze der Leistungsdichte darf nicht negativ sein (in W/mm²)."},
    {M::AnalysisPeakSize, "The peak size must be a finite number greater than 0 (micrometres).",
     "Die Kantenlänge des Mittelungsquadrats muss größer als 0 sein (in µm)."},
    {M::AnalysisTcr1, "The temperature coefficient of material 1 must be a finite number (ppm/K).",
     "Der Temperaturkoeffizient von Material 1 muss eine Zahl sein (in ppm/K)."},
    {M::AnalysisTcr2, "The temperature coefficient of material 2 must be a finite number (ppm/K).",
     "Der Temperaturkoeffizient von Material 2 muss eine Zahl sein (in ppm/K)."},
    {M::AnalysisOutOfRange, "The figures are too large to represent; check the cell size and the operating point.",
     "Die Ergebnisse sind zu groß; bitte Zellgröße und Betriebspunkt prüfen."},
    {M::FileNoGrid, "no grid: the file has no row of cells", "Die Datei enthält keine Zeile mit Zellen."},
    {M::FileNulByte, "binary data: NUL byte", "Binärdaten (ein NUL-Byte)."},
    {M::FileNotUtf8, "not valid UTF-8", "Kein gültiges UTF-8."},
    {M::FileHeaderAfterGrid, "header lines must come before the grid", "Kopfzeilen müssen vor dem Gitter stehen."},
    {M::FileUnknownHeader, "unknown header key '{1}' (expected sheet1, sheet2, rsheet2, pitch, raster or lines)",
     "Unbekannte Kopfzeile „{1}“ (erlaubt sind sheet1, sheet2, rsheet2, pitch, raster und lines)."},
    {M::FileHeaderWithoutValue, "header '{1}' has no value", "Die Kopfzeile „{1}“ hat keinen Wert."},
    {M::FileTextAfterValue, "unexpected text after the value of '{1}'", "Nach dem Wert von „{1}“ folgt weiterer Text."},
    {M::FileHeaderTwice, "header '{1}' given twice", "Die Kopfzeile „{1}“ steht zweimal in der Datei."},
    {M::FileBadSheet, "bad rsheet2 value '{1}' (expected one of {2})", "Unzulässiger Wert „{1}“ für rsheet2 (erlaubt: {2})."},
    {M::FileBadRaster, "bad raster value '{1}' (expected 16, 20, ..., 60)",
     "Unzulässiger Wert „{1}“ für raster (erlaubt: 16, 20, …, 60)."},
    {M::FileBadLines, "bad lines value '{1}' (expected 5, 10, 15, 20 or 25)",
     "Unzulässiger Wert „{1}“ für lines (erlaubt: 5, 10, 15, 20, 25)."},
    {M::FileUnknownCharacter, "unknown character '{1}' (expected . + - 1 2 or A to H)",
     "Unbekanntes Zeichen „{1}“ (erlaubt: . + - 1 2 und A bis H)."},
    {M::FileTooManyColumns, "more than {1} columns", "Mehr als {1} Spalten."},
    {M::FileRowLonger, "row has more cells than the first row ({1})", "Die Zeile hat mehr Zellen als die erste ({1})."},
    {M::FileRowShorter, "row has {1} cells, the first row {2}", "Die Zeile hat {1} Zellen, die erste {2}."},
    {M::FileTooManyRows, "more than {1} rows", "Mehr als {1} Zeilen."},
    {M::FileTooLarge, "file is larger than {1} MiB", "Die Datei ist größer als {1} MiB."},
    {M::FileIsDirectory, "is a directory", "Das ist ein Ordner, keine Datei."},
    {M::FileReadError, "read error", "Lesefehler."},
    {M::FileBadSheetValue, "bad {1} value '{2}' (expected ohm per square, e.g. 100, 4k7, 10k or 2.5M)",
     "Unzulässiger Wert „{2}“ für {1} (erwartet: Ohm je Quadrat, z. B. 100, 4k7, 10k oder 2.5M)."},
    {M::FileSheetRange, "{1} value '{2}' is outside 1u to 1T ohm per square",
     "Der Wert „{2}“ für {1} liegt nicht zwischen 1 µΩ und 1 TΩ je Quadrat."},
    {M::FileSheetRatio, "sheet2 / sheet1 is {1}, outside 1e-6 to 1e6",
     "Das Verhältnis der Flächenwiderstände (Material 2 zu Material 1) ist {1}, erlaubt sind 1e-6 bis 1e6."},
    {M::FileSheetTwice, "sheet2 and rsheet2 both give the sheet resistance of material 2",
     "sheet2 und rsheet2 geben beide den Flächenwiderstand von Material 2 an."},
    {M::FileBadPitch, "bad pitch value '{1}' (expected the side of a cell in micrometres, 0.001 to 1000000)",
     "Unzulässiger Wert „{1}“ für pitch (erwartet: Seite einer Zelle in µm, 0.001 bis 1000000)."},
    {M::FileBadSubstrate,
     "bad {1} value '{2}' (expected: substrate WxH in mm or drawing; substrate-offset X,Y in mm; mounting air, sink "
     "or board)",
     "Unzulässiger Wert „{2}“ für {1} (erwartet: substrate B×H in mm oder drawing; substrate-offset X,Y in mm; "
     "mounting air, sink oder board)."},
    {M::FileBadOrigin, "bad origin value '{1}' (expected X,Y: the lower-left corner of the grid in micrometres)",
     "Unzulässiger Wert „{1}“ für origin (erwartet: X,Y, die linke untere Ecke des Gitters in µm)."},

    {M::SheetInput, "Please enter a sheet resistance in ohm per square, e.g. 100, 4k7, 10k or 2.5M.",
     "Bitte einen Flächenwiderstand in Ohm je Quadrat eingeben, z. B. 100, 4k7, 10k oder 2,5M."},
    {M::SheetRange, "A sheet resistance must lie between 1 µΩ and 1 TΩ per square.",
     "Ein Flächenwiderstand muss zwischen 1 µΩ und 1 TΩ je Quadrat liegen."},
    {M::SheetRatio, "The sheet resistance of material 2 must lie between 1e-6 and 1e6 times that of material 1.",
     "R_Fläche 2 muss zwischen dem 1e-6-Fachen und dem 1e6-Fachen von R_Fläche 1 liegen."},
    {M::PitchInput, "Please enter the side of a cell in micrometres, from 0.001 to 1000000.",
     "Bitte die Seite einer Zelle in µm eingeben, von 0,001 bis 1000000."},

    {M::LegendOperatingPoint, "operating point {1}", "Arbeitspunkt {1}"},
    {M::ImportUnknownFormat, "{1}: unknown kind of file (read are .dxf, .svg, .png, .bmp, .tif and .tiff)",
     "{1}: unbekannte Dateiart (gelesen werden .dxf, .svg, .png, .bmp, .tif und .tiff)."},
    {M::ImportCannotRead, "cannot read {1}: {2}", "{1} kann nicht gelesen werden: {2}"},
    {M::ImportTooLarge, "the file is larger than {1} MiB", "Die Datei ist größer als {1} MiB."},
    {M::ImportDxfBinary, "binary DXF is not read; save the drawing as ASCII DXF",
     "Binäres DXF wird nicht gelesen; bitte die Zeichnung als ASCII-DXF speichern."},
    {M::ImportDxfLineTooLong, "line {1} is longer than {2} characters: not a DXF file",
     "Zeile {1} ist länger als {2} Zeichen: keine DXF-Datei."},
    {M::ImportDxfCount, "line {1}: the entity announces {2} points, more than the file holds",
     "Zeile {1}: das Objekt kündigt {2} Punkte an, mehr als die Datei enthält."},
    {M::ImportDxfUnreadable, "not a readable DXF file ({1})", "Keine lesbare DXF-Datei ({1})."},
    {M::ImportSvgUnreadable, "not a readable SVG picture", "Kein lesbares SVG-Bild."},
    {M::ImportBitmapUnreadable, "not a readable picture (PNG, BMP or TIFF)", "Kein lesbares Bild (PNG, BMP oder TIFF)."},
    {M::ImportDxfBadNumber, "line {1}: '{2}' is not a number", "Zeile {1}: „{2}“ ist keine Zahl."},
    {M::ImportTooManyPoints, "the drawing has more than {1} points once its curves are drawn as lines",
     "Die Zeichnung hat mehr als {1} Punkte, wenn ihre Bögen als Strecken gezeichnet werden."},
    {M::ImportNestingTooComplex, "the contours overlap too much to sort out which lie within which (more than {1} comparisons)",
     "Die Konturen überlagern sich zu sehr, um zu klären, welche in welcher liegt (mehr als {1} Vergleiche)."},
    {M::ImportSvgTooComplex, "the SVG picture draws more than {1} elements through <use> or nests them more than {2} levels deep",
     "Das SVG-Bild zeichnet über <use> mehr als {1} Elemente oder verschachtelt sie mehr als {2} Ebenen tief."},
    {M::ImportIgnored, "left out, as an import reads nothing outside its file: {1}",
     "weggelassen, da ein Import nichts außerhalb seiner Datei liest: {1}"},
    {M::ImportBitmapTooLarge, "the picture has {1} x {2} pixels, more than {3}",
     "Das Bild hat {1} × {2} Pixel, mehr als {3}."},
    {M::ImportBitmapTooDetailed, "the picture's regions have more than {1} edges between pixels of different colours",
     "Die Bereiche des Bildes haben mehr als {1} Kanten zwischen Pixeln verschiedener Farbe."},
    {M::ImportNoShapes, "the drawing has no closed or filled shapes",
     "Die Zeichnung enthält keine geschlossenen oder gefüllten Formen."},
    {M::ImportUnmapped, "no material is given for {1}", "Keine Zuordnung zu einem Material für {1}."},
    {M::ImportKeyLayer, "layer '{1}'", "Ebene „{1}“"},
    {M::ImportKeyColour, "colour {1}", "Farbe {1}"},
    {M::ImportKeyElement, "element '{1}'", "Element „{1}“"},
    {M::ImportBadMapping, "bad mapping '{1}': expected KEY=MATERIAL with MATERIAL one of {2}",
     "Unzulässige Zuordnung „{1}“: erwartet wird SCHLÜSSEL=MATERIAL mit MATERIAL aus {2}."},
    {M::ImportMappedTwice, "'{1}' is given a material twice", "„{1}“ ist zweimal einem Material zugeordnet."},
    {M::ImportPriorityUnknown, "the priority names '{1}', which no shape of the drawing has",
     "Die Rangfolge nennt „{1}“, das keine Form der Zeichnung trägt."},
    {M::ImportBadUnits, "unknown units '{1}' (expected mm, cm, um, inch or mil)",
     "Unbekannte Einheit „{1}“ (erlaubt: mm, cm, um, inch, mil)."},
    {M::ImportBadCoordinate, "the drawing has a coordinate that is not a finite number",
     "Die Zeichnung enthält eine Koordinate, die keine endliche Zahl ist."},
    {M::ImportGridTooLarge, "the drawing spans {1} x {2} um: {3} x {4} cells at this pitch, more than {5} x {6}",
     "Die Zeichnung ist {1} × {2} µm groß: {3} × {4} Zellen bei dieser Zellgröße, mehr als {5} × {6}."},
    {M::ImportSummary, "{1} x {2} cells of {3} um ({4} x {5} um)", "{1} × {2} Zellen zu {3} µm ({4} × {5} µm)"},
    {M::ImportFitsExact, "fits the exact calculation", "passt in die exakte Rechnung"},
    {M::ImportLargeOnly, "larger than the exact calculation's {1} x {2} cells: written for --large",
     "größer als die {1} × {2} Zellen der exakten Rechnung"},
    {M::ImportTooLargeForWindow, "{1} x {2} cells do not fit the window's {3} x {4}; a pitch of {5} um fits",
     "{1} × {2} Zellen passen nicht in die {3} × {4} Zellen des Fensters; eine Zellgröße von {5} µm passt."},
    {M::ImportKeptCell, "material {1} covers no cell by the largest part and keeps the cell ({2}, {3}) where it covers most",
     "Material {1} überwiegt in keiner Zelle und behält die Zelle ({2}, {3}), die es am meisten bedeckt."},
    {M::AnalysisConductivity, "The thermal conductivity of the substrate must be a finite number greater than 0 (W/mK).",
     "Die Wärmeleitfähigkeit des Substrats muss größer als 0 sein (in W/(m·K))."},
    {M::AnalysisThickness, "The thickness of the substrate must be a finite number greater than 0 (micrometres).",
     "Die Dicke des Substrats muss größer als 0 sein (in µm)."},
    {M::AnalysisHeatTransfer, "The heat transfer coefficient must be a finite number greater than 0 (W/m^2K).",
     "Der Wärmeübergangskoeffizient muss größer als 0 sein (in W/(m²·K))."},
    {M::AnalysisAmbient, "The ambient temperature must be a finite number above absolute zero (degrees Celsius).",
     "Die Umgebungstemperatur muss über dem absoluten Nullpunkt liegen (in °C)."},
    {M::AnalysisReference,
     "The reference temperature of the sheet resistances must be a finite number above absolute zero (degrees Celsius).",
     "Die Bezugstemperatur der Flächenwiderstände muss über dem absoluten Nullpunkt liegen (in °C)."},
    {M::AnalysisColdSheet,
     "At the ambient temperature a sheet resistance would not be positive; check the temperature coefficients and "
     "the ambient and reference temperatures.",
     "Bei der Umgebungstemperatur wäre ein Flächenwiderstand nicht positiv; bitte Temperaturkoeffizienten, Umgebungs- "
     "und Bezugstemperatur prüfen."},
    {M::AnalysisSweepRange, "The power sweep needs 0 <= P0 < P1 (milliwatts) and at least 2 points.",
     "Der Leistungsdurchlauf braucht 0 ≤ P0 < P1 (in mW) und mindestens 2 Punkte."},
    {M::AnalysisZone, "The heated zone must overlap the drawing area.", "Die beheizte Zone muss im Zeichenbereich liegen."},
    {M::AnalysisSubstrateSize,
     "The substrate must be at least as large as the drawing and hold it where it is placed (width x height and "
     "offset in mm).",
     "Das Substrat muss mindestens so groß wie die Zeichnung sein und sie dort tragen, wo sie liegt (Breite × Höhe "
     "und Versatz in mm)."},
    {M::AnalysisAdhesive, "The adhesive layer's thickness and thermal conductivity must be finite numbers greater than 0.",
     "Dicke und Wärmeleitfähigkeit der Klebschicht müssen größer als 0 sein."},
    {M::AnalysisTermination, "The thermal resistance of a termination must be a finite number greater than 0 (K/W).",
     "Der Wärmewiderstand einer Anschlussstelle muss größer als 0 sein (in K/W)."},
    {M::AnalysisTemperatureLimit, "The limit temperature must lie above the ambient temperature and at most at 1000 degrees Celsius.",
     "Die Grenztemperatur muss über der Umgebungstemperatur und höchstens bei 1000 °C liegen."},
    {M::AnalysisModelRange,
     "Outside the model's range: the substrate's lateral conductance k*t may be at most 1e13 times its mean loss "
     "per cell (h*a^2); raise h or lower k.",
     "Außerhalb des Modellbereichs: der Querleitwert k·t des Substrats darf höchstens das 1e13-fache seines "
     "mittleren Verlusts je Zelle (h·a²) sein; h erhöhen oder k senken."},

    {M::HeatRunaway, "thermal runaway: no stable steady state at {1}; largest stable drive {2}",
     "Thermisches Durchgehen: bei {1} gibt es keinen stabilen Zustand; größter stabiler Betriebspunkt {2}"},
    {M::HeatSweepRunaway, "thermal runaway above {1}: the sweep ends there",
     "Thermisches Durchgehen oberhalb von {1}: der Durchlauf endet dort"},
    {M::HeatNotMeander, "The film is not a meander of parallel legs (at least two legs joined at alternate ends).",
     "Die Schicht ist kein Mäander aus parallelen Bahnen (mindestens zwei, abwechselnd an den Enden verbunden)."},
    {M::HeatNoBetterWidths, "No leg widths were found that make the heated zone more uniform at the same resistance.",
     "Es wurden keine Bahnbreiten gefunden, die die beheizte Zone bei gleichem Widerstand gleichmäßiger machen."},
    {M::HeatAboveLimit, "T max {1} C exceeds the limit of {2} C", "T_max {1} °C überschreitet die Grenze von {2} °C"},
    {M::HeatDestroyed,
     "not physical: the film would be destroyed (T max {1} C, above {2} C); no steady state is reported",
     "nicht physikalisch: die Schicht würde zerstört (T_max {1} °C, über {2} °C); kein stationärer Zustand"},

    {M::TerminalRegions, "Terminal {1} of the arrangement consists of several separate regions.\r\r"
                         "They must be joined (by a side or a corner), or all but one removed. No calculation is possible.",
     "In Ihrer Anordnung besteht der Anschluss {1} aus mehreren getrennten Gebieten.\r\r"
     "Diese Gebiete müssen zusammenhängen (an einer Kante oder an einer Ecke), oder alle bis auf eines "
     "müssen entfernt werden. Deshalb ist hier keine Berechnung möglich."},
    {M::TerminalsTouch, "Terminals {1} and {2} touch each other (at an edge or a corner) and form a short circuit.\r\r"
                        "No meaningful calculation is possible for this arrangement.",
     "Die Anschlüsse {1} und {2} berühren sich (an einer Kante oder an einer Ecke) und bilden einen Kurzschluss.\r\r"
     "Deshalb ist für diese Anordnung keine sinnvolle Berechnung möglich."},
    {M::FilmTerminalsTouch, "two terminals touch each other (short circuit)", "Zwei Anschlüsse berühren sich (Kurzschluss)."},
    {M::MatrixTooFewTerminals, "the arrangement has fewer than two terminals (+, - or A to H)",
     "Die Anordnung hat weniger als zwei Anschlüsse (+, - oder A bis H)."},
    {M::MatrixTerminalRegions, "terminal {1} consists of several separate regions",
     "Der Anschluss {1} besteht aus mehreren getrennten Gebieten."},
    {M::MatrixTerminalsTouch, "terminals {1} and {2} touch each other (short circuit)",
     "Die Anschlüsse {1} und {2} berühren sich (Kurzschluss)."},
    {M::MatrixNotConnected, "terminal {2} has no conducting connection to terminal {1}",
     "Der Anschluss {2} hat keine leitende Verbindung zum Anschluss {1}."},
    {M::MatrixCornerContact,
     "the current between terminals {1} and {2} passes between cells {3} and {4}, which touch only at a corner: in the "
     "drawn shape a corner point conducts nothing, so the shape has no value here (join the cells by a side, or part them)",
     "Der Strom zwischen den Anschlüssen {1} und {2} fließt zwischen den Zellen {3} und {4}, die sich nur an einer Ecke "
     "berühren: in der gezeichneten Form leitet ein Eckpunkt nicht, deshalb hat die Form hier keinen Wert (die Zellen an "
     "einer Kante verbinden oder trennen)."},
    {M::ProbeOnInsulator, "cell ({1}, {2}) is insulator: no current flows there",
     "Die Zelle ({1}, {2}) ist Isolator: dort fließt kein Strom."},
    {M::ProbeSameConductor, "both points lie on the same conductor: the resistance between them is 0",
     "Beide Punkte liegen auf demselben Leiter: der Widerstand zwischen ihnen ist 0."},
    {M::ProbeTouches, "a contact in cell ({1}, {2}) would touch terminal {3}",
     "Ein Kontakt in der Zelle ({1}, {2}) würde den Anschluss {3} berühren."},
    {M::ProbeContactsTouch, "the two contacts touch each other: choose cells further apart",
     "Die beiden Kontakte berühren sich: bitte weiter voneinander entfernte Zellen wählen."},
    {M::ProbeNotConnected, "no conducting path joins the two points",
     "Zwischen den beiden Punkten gibt es keine leitende Verbindung."},
    {M::ProbeContactSize,
     "The resistance of a small contact depends on its size: each contact here is one cell ({1} square); "
     "smaller contacts give a larger resistance.",
     "Der Widerstand eines kleinen Kontakts hängt von seiner Größe ab: hier ist jeder Kontakt eine Zelle "
     "({1} im Quadrat); kleinere Kontakte ergeben einen größeren Widerstand."},
    {M::AveragedOverSquare, "over a {1} um square", "über ein Quadrat von {1} µm"},
    {M::AveragedNotSettled, "the refinement stopped before it changed by less than 1 %",
     "die Verfeinerung endete, bevor sich der Wert um weniger als 1 % änderte"},
    {M::AveragedNoSecondLevel, "the refinement gave no second level", "die Verfeinerung ergab keine zweite Stufe"},
    {M::AveragedMemoryBudget, "the first levels of the refinement do not fit the memory budget of 2 GiB",
     "schon die ersten Stufen der Verfeinerung passen nicht in den Speicherrahmen von 2 GiB"},
    {M::TouchingCells,
     "The electrodes touch at the cells {1} (column, row; counted from 0 at the bottom left); they are marked in "
     "the drawing.",
     "Die Elektroden berühren sich an den Zellen {1} (Spalte, Zeile; ab 0 von links unten gezählt); sie sind in "
     "der Zeichnung markiert."},
    {M::FileGone,
     "The file {1} was deleted or moved away.\r\rThe arrangement in the window is kept; saving writes the file "
     "anew.",
     "Die Datei {1} wurde gelöscht oder verschoben.\r\rDie Anordnung im Fenster bleibt erhalten; beim Speichern "
     "wird die Datei neu geschrieben."},
};

// The check runs at compile time. Each entry's id, as a number, must equal its index. If two
// entries were swapped, index k would hold id k + 1, the loop would return false, and the
// static_assert below would stop the build instead of letting PlainText show the wrong text.
constexpr bool InIdOrder()
{
    // std::size on the built-in array gives its element count at compile time, so the loop covers
    // exactly the listed entries.
    for (std::size_t k = 0; k < std::size(kCatalogue); ++k)
        if (static_cast<std::size_t>(kCatalogue[k].id) != k) return false;
    return true;
}
// Together with the next assertion, every MessageId value from 0 to kMessageCount − 1 finds its
// own entry at that index.
static_assert(InIdOrder(), "the catalogue lists every message in the order of MessageId");
// Order alone would also pass a catalogue that is one entry short at the end. This ties its length
// to kMessageCount, so a new id cannot be left without texts.
static_assert(std::size(kCatalogue) == kMessageCount, "one entry for every message");

}  // namespace

// The result is the raw pattern, with any {n} placeholders left as they are. Callers that have
// arguments go through Text instead.
const char* PlainText(MessageId id, Language language)
{
    // The id's numeric value is the index into kCatalogue, which the static_asserts above
    // guarantee.
    const auto k = static_cast<std::size_t>(id);
    // A value cast into MessageId beyond the table gets a fixed text rather than an out-of-range
    // read, so the result is never null.
    if (k >= std::size(kCatalogue)) return language == Language::German ? "Unbekannte Meldung." : "Unknown message.";
    // Every Language other than German gets the English text.
    return language == Language::German ? kCatalogue[k].german : kCatalogue[k].english;
}

namespace {

// Fill makes one pass over the pattern. A placeholder is exactly '{', a digit from 1 to 9 and '}',
// so at most nine arguments can be named, and "{10}" is copied literally. A placeholder numbered
// beyond count is also kept literally: "{3}" with two arguments stays "{3}" in the output.
std::string Fill(std::string_view pattern, const std::string_view* args, std::size_t count)
{
    std::string out;
    // The pattern's size is only a starting capacity. Longer arguments make the string grow as
    // needed.
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // i + 2 < size keeps the closing brace's index in range. For example, in "ab{1}" of size
        // 5, the check at i = 2 tests 4 < 5 and finds the placeholder, while a pattern ending in
        // "{1" is copied as plain text.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9' &&
            pattern[i + 2] == '}') {
            // The digit '1' maps to index 0, so {1} names the first argument.
            const auto k = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (k < count) {
                // The argument is appended as it is, and scanning continues in the pattern, not in
                // the output. Braces inside an argument, such as a user's "{1}", are therefore
                // never expanded.
                out += args[k];
                // Together with the loop's ++i, this steps past all three characters of the
                // placeholder.
                i += 2;
                continue;
            }
        }
        // Unmatched braces and all other bytes are copied one by one. UTF-8 characters such as "ü"
        // pass through whole, because none of their bytes equals '{'.
        out += pattern[i];
    }
    // For example, Text(M::ImportBitmapTooLarge, Language::English, {"5000", "4000", "9000000"})
    // gives "the picture has 5000 x 4000 pixels, more than 9000000".
    return out;
}

}  // namespace

// The string_views need to live only until this call returns, so temporaries written in the
// argument list are fine.
std::string Text(MessageId id, Language language, std::initializer_list<std::string_view> args)
{
    // The initializer_list stores its elements contiguously, so begin() serves as the array that
    // Fill indexes.
    return Fill(PlainText(id, language), args.begin(), args.size());
}

// This overload takes a number of arguments known only at run time.
std::string Text(MessageId id, Language language, const std::vector<std::string>& args)
{
    // Each view points into a string of args, which outlives the Fill call. The returned string
    // owns its own copy of every byte.
    const std::vector<std::string_view> views(args.begin(), args.end());
    return Fill(PlainText(id, language), views.data(), views.size());
}

}  // namespace karvento
