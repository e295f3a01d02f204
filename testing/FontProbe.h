#pragma once

// For the tests that look at a window under the font environments users have. Fontconfig reads
// its configuration and language once per process, so such a test runs its own program again
// with "--probe" in each environment; the probe prints one "key=value" line per fact.
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QStringList>

struct ProbeResult {
    QMap<QString, QString> facts;
    QString error;
};

// Writes a fontconfig file: the system's configuration without the IPA Gothic faces, as on a
// system with Noto CJK only.
inline bool WriteFontconfigWithoutIpa(const QString& path) {
    QFile conf(path);
    if (!conf.open(QIODevice::WriteOnly)) return false;
    conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
               "<fontconfig>\n  <include>/etc/fonts/fonts.conf</include>\n  <selectfont><rejectfont>\n"
               "    <pattern><patelt name=\"family\"><string>IPAGothic</string></patelt></pattern>\n"
               "    <pattern><patelt name=\"family\"><string>IPAPGothic</string></patelt></pattern>\n"
               "  </rejectfont></selectfont>\n</fontconfig>\n");
    return conf.error() == QFileDevice::NoError;
}

// Runs this program with "--probe" on the offscreen platform, with no locale or fontconfig
// variable of the caller's and the given NAME=VALUE assignments.
inline ProbeResult RunFontProbe(const QStringList& assignments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANG", "LANGUAGE", "FC_LANG", "FONTCONFIG_FILE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& a : assignments) env.insert(a.section(QLatin1Char('='), 0, 0), a.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--probe")});
    ProbeResult r;
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.error = QStringLiteral("probe failed (%1): %2").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()));
        return r;
    }
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        r.facts.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    return r;
}
