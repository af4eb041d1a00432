/*
 * Turns navigation records into GPX and KML map text. OnNav offers a record to the thinner, which
 * hands the kept ones to Write, there or from Finish in End. GPX points are complete once written,
 * so its state is whether a track is open; KML holds a run's first and last fix, because the marks
 * follow the line. The constructors write the head and End the tail, so End comes once, after the
 * last record.
 */
#include "review/trackwriters.h"

#include <cmath>

#include "nav/navpayload.h"
#include "review/numtext.h"
#include "review/textrow.h"

namespace {

// A count is 180/2^31, about 8.4e-8 degree, so eight decimals keep neighbouring counts apart.
constexpr int kDegreeDecimals = 8;
constexpr int kMetreDecimals = 2;

void AppendDegrees(std::string& out, int32_t counts) {
    AppendFixed(out, counts * kNavLatLonScale, kDegreeDecimals);
}

void PutDegrees(CTextRow& row, int32_t counts) {
    row.Fixed(counts * kNavLatLonScale, kDegreeDecimals);
}

// Minus the depth: the height above the sea's surface.
double Elevation(int32_t depthCm) {
    // Converted before the sign changes, so the lowest int32_t cannot overflow; 1234 cm gives
    // -12.34.
    return -static_cast<double>(depthCm) / 100.0;
}

void AppendElevation(std::string& out, int32_t depthCm) {
    AppendFixed(out, Elevation(depthCm), kMetreDecimals);
}

void PutElevation(CTextRow& row, int32_t depthCm) {
    row.Fixed(Elevation(depthCm), kMetreDecimals);
}

// Rounded to the nearest count: at 16384 counts a second, 0.5 s gives 8192.
int64_t EveryCounts(double every) {
    return std::llround(every * kNavTimeCountsPerSecond);
}

}  // namespace

CGpxWriter::CGpxWriter(COutput& out, double every, std::optional<int64_t> dateDays)
    : m_out(out), m_clock(dateDays), m_thinner(EveryCounts(every)) {
    m_out.Text() +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<gpx version=\"1.1\" creator=\"tarvel-log\" "
        "xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
}

void CGpxWriter::OnNav(const NavRecord& rec) {
    m_thinner.Offer(rec, [this](const NavRecord& kept) { Write(kept); });
}

void CGpxWriter::Write(const NavRecord& rec) {
    std::string& out = m_out.Text();
    // The breaks come from the kept record's own flags. A new run is tested first: its track opens
    // a segment itself, so a gap flag on the same record adds no second one.
    if (rec.step.bNewRun) {
        if (m_bInTrack)
            out += "</trkseg></trk>\n";
        out += "<trk><name>run ";
        AppendInt(out, static_cast<int64_t>(rec.step.run));
        out += "</name><trkseg>\n";
        m_bInTrack = true;
    } else if (rec.step.bAfterGap) {
        out += "</trkseg><trkseg>\n";
    }
    CTextRow row;
    row.Text("<trkpt lat=\"");
    PutDegrees(row, rec.raw.lat);
    row.Text("\" lon=\"");
    PutDegrees(row, rec.raw.lon);
    row.Text("\"><ele>");
    PutElevation(row, rec.raw.depth);
    row.Text("</ele>");
    if (m_clock.HasDate()) {
        row.Text("<time>");
        row.Time(m_clock, rec.step.timeCounts);
        row.Text("</time>");
    }
    row.Text("</trkpt>\n");
    row.AppendTo(out);
    m_out.Spill();
}

void CGpxWriter::End() {
    // Finish can still call Write, which may even open a track, so the closing tags wait for it.
    m_thinner.Finish([this](const NavRecord& kept) { Write(kept); });
    if (m_bInTrack)
        m_out.Text() += "</trkseg></trk>\n";
    m_bInTrack = false;
    m_out.Text() += "</gpx>\n";
}

CKmlWriter::CKmlWriter(COutput& out, double every, std::optional<int64_t> dateDays)
    : m_out(out), m_clock(dateDays), m_thinner(EveryCounts(every)) {
    m_out.Text() +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "<Document><name>tarvel-log</name>\n"
        "<Style id=\"track\"><LineStyle><color>ffa04000</color><width>2</width></LineStyle>"
        "</Style>\n";
}

void CKmlWriter::OnNav(const NavRecord& rec) {
    m_thinner.Offer(rec, [this](const NavRecord& kept) { Write(kept); });
}

void CKmlWriter::Write(const NavRecord& rec) {
    const Fix fix{rec.raw.lat, rec.raw.lon, rec.raw.depth, rec.step.timeCounts};
    if (rec.step.bNewRun) {
        // Ends the old run while m_run, m_first and m_last still describe it; on the first record
        // m_run is 0 and nothing is written.
        EndRun();
        m_run = rec.step.run;
        m_points = 0;
        m_first = fix;
    } else if (m_points == 1) {
        std::string& out = m_out.Text();
        out += "<Placemark><name>run ";
        AppendInt(out, static_cast<int64_t>(m_run));
        out +=
            "</name><styleUrl>#track</styleUrl><LineString><altitudeMode>absolute</altitudeMode>"
            "<coordinates>\n";
        AppendCoordinates(m_first);
    }
    if (m_points >= 1)
        AppendCoordinates(fix);
    ++m_points;
    m_last = fix;
    m_out.Spill();
}

void CKmlWriter::AppendCoordinates(const Fix& fix) {
    CTextRow row;
    // KML wants longitude before latitude, the reverse of the GPX attributes above.
    PutDegrees(row, fix.lon);
    row.Char(',');
    PutDegrees(row, fix.lat);
    row.Char(',');
    PutElevation(row, fix.depthCm);
    row.Char('\n');
    row.AppendTo(m_out.Text());
}

void CKmlWriter::AppendMark(const char* what, const Fix& fix) {
    std::string& out = m_out.Text();
    out += "<Placemark><name>run ";
    AppendInt(out, static_cast<int64_t>(m_run));
    out += ' ';
    out += what;
    out += "</name>";
    if (m_clock.HasDate()) {
        out += "<TimeStamp><when>";
        m_clock.Append(out, fix.timeCounts);
        out += "</when></TimeStamp>";
    }
    out += "<Point><altitudeMode>absolute</altitudeMode><coordinates>";
    AppendDegrees(out, fix.lon);
    out += ',';
    AppendDegrees(out, fix.lat);
    out += ',';
    AppendElevation(out, fix.depthCm);
    out += "</coordinates></Point></Placemark>\n";
}

void CKmlWriter::EndRun() {
    if (m_run == 0)
        return;
    // With one fix no line was opened, so there is none to close. The marks are Placemarks of
    // their own and must come after the line's end.
    if (m_points >= 2)
        m_out.Text() += "</coordinates></LineString></Placemark>\n";
    AppendMark("start", m_first);
    AppendMark("end", m_last);
    m_run = 0;
}

void CKmlWriter::End() {
    m_thinner.Finish([this](const NavRecord& kept) { Write(kept); });
    EndRun();
    m_out.Text() += "</Document>\n</kml>\n";
}
