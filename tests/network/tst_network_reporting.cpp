#include "catalog/decoding_error.h"
#include "catalog/json_coding.h"
#include "loopback_server.h"
#include "network_test_support.h"
#include "services/http_event_sink.h"
#include "services/launcher_error_reporter.h"
#include "services/network_session.h"
#include "services/operational_event_coding.h"
#include "tst_network.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTest>
#include <stdexcept>

using namespace nimbara;
using namespace nimbara::test;

namespace {

QByteArray dsnFor(const LoopbackServer& server) {
    return "http://pub123@127.0.0.1:" + QByteArray::number(server.port()) + "/sentry/42";
}

} // namespace

void TestNetwork::sentryStoreEndpoints_data() {
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("endpoint"); // empty: no endpoint
    QTest::addColumn<QString>("publicKey");

    QTest::newRow("plain") << u"https://abc@sentry.example/42"_qs
                           << u"https://sentry.example/api/42/store/"_qs << u"abc"_qs;
    QTest::newRow("port, prefix, password, query and fragment")
        << u"http://abc:secret@127.0.0.1:9000/sentry/42?x=1#f"_qs
        << u"http://127.0.0.1:9000/api/42/store/"_qs << u"abc"_qs;
    QTest::newRow("trailing slash") << u"https://abc@sentry.example/42/"_qs
                                    << u"https://sentry.example/api/42/store/"_qs << u"abc"_qs;
    QTest::newRow("no user") << u"https://sentry.example/42"_qs << QString() << QString();
    QTest::newRow("empty user") << u"https://:secret@sentry.example/42"_qs << QString()
                                << QString();
    QTest::newRow("no path") << u"https://abc@sentry.example"_qs << QString() << QString();
    QTest::newRow("root path") << u"https://abc@sentry.example/"_qs << QString() << QString();
}

void TestNetwork::sentryStoreEndpoints() {
    QFETCH(QString, dsn);
    QFETCH(QString, endpoint);
    QFETCH(QString, publicKey);

    const std::optional<SentryStoreEndpoint> store =
        LauncherErrorReporter::sentryStoreEndpoint(QUrl(dsn));
    if (endpoint.isEmpty()) {
        QVERIFY(!store);
        return;
    }
    QVERIFY(store);
    QCOMPARE(store->endpoint.toString(), endpoint);
    QCOMPARE(store->publicKey, publicKey);
}

void TestNetwork::reportsErrorEvents() {
    // A failing endpoint changes nothing for the reporter.
    LoopbackServer server(LoopbackServer::answering(500, "oops", {}));
    const ScopedEnvironment dsn("NIMBARA_LAUNCHER_SENTRY_DSN", dsnFor(server));
    LauncherErrorReporter reporter(sharedNetworkAccessManager());

    const ErrorReportContext context{{u"flow"_qs, u"install"_qs}, {u"app"_qs, u"notes"_qs}};
    reporter.report(NetworkError(u"Connection refused"_qs), context);
    reporter.report(std::runtime_error("plain failure"), {});
    QVERIFY(server.waitForRequests(2));
    QCOMPARE(server.requests().size(), 2);

    const QRegularExpression eventID(u"^[0-9A-F]{32}$"_qs);
    QMap<QString, QJsonObject> eventsByMessage;
    for (const ReceivedRequest& request : server.requests()) {
        QCOMPARE(request.method, QHttpServerRequest::Method::Post);
        QCOMPARE(request.url.path(), u"/api/42/store/"_qs);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(request.header("X-Sentry-Auth"),
                 QByteArray("Sentry sentry_version=7, sentry_client=nimbara-launcher/0.1.0, "
                            "sentry_key=pub123"));
        QVERIFY(!request.body.contains('\n')); // compact
        const QJsonObject event = QJsonDocument::fromJson(request.body).object();
        QCOMPARE(event.keys(), (QStringList{u"event_id"_qs, u"extra"_qs, u"level"_qs, u"logger"_qs,
                                            u"message"_qs, u"platform"_qs, u"timestamp"_qs}));
        QVERIFY2(eventID.match(event.value(u"event_id"_qs).toString()).hasMatch(),
                 request.body.constData());
        QCOMPARE(event.value(u"platform"_qs).toString(), u"native"_qs);
        QCOMPARE(event.value(u"logger"_qs).toString(), u"nimbara-launcher"_qs);
        QCOMPARE(event.value(u"level"_qs).toString(), u"error"_qs);
        const QString timestamp = event.value(u"timestamp"_qs).toString();
        QVERIFY(timestamp.endsWith(u'Z'));
        QVERIFY(parseIso8601(timestamp));
        eventsByMessage.insert(event.value(u"message"_qs).toString(), event);
    }
    QCOMPARE(eventsByMessage.keys(), (QStringList{u"Connection refused"_qs, u"plain failure"_qs}));
    const QJsonObject first = eventsByMessage.value(u"Connection refused"_qs);
    const QJsonObject second = eventsByMessage.value(u"plain failure"_qs);
    QCOMPARE(first.value(u"extra"_qs).toObject(),
             (QJsonObject{{u"flow"_qs, u"install"_qs}, {u"app"_qs, u"notes"_qs}}));
    QCOMPARE(second.value(u"extra"_qs), QJsonValue(QJsonObject()));
    QVERIFY(first.value(u"event_id"_qs) != second.value(u"event_id"_qs));
}

void TestNetwork::reportsNothingWithoutUsableDsn_data() {
    QTest::addColumn<std::optional<QByteArray>>("dsn"); // "PORT" stands for the server's port

    QTest::newRow("no variable") << std::optional<QByteArray>();
    QTest::newRow("empty") << std::optional<QByteArray>("");
    QTest::newRow("not a URL") << std::optional<QByteArray>("no dsn here");
    QTest::newRow("no user") << std::optional<QByteArray>("http://127.0.0.1:PORT/42");
    QTest::newRow("no path") << std::optional<QByteArray>("http://pub123@127.0.0.1:PORT");
    QTest::newRow("root path") << std::optional<QByteArray>("http://pub123@127.0.0.1:PORT/");
}

void TestNetwork::reportsNothingWithoutUsableDsn() {
    QFETCH(std::optional<QByteArray>, dsn);

    LoopbackServer server(LoopbackServer::answering(200, "{}"));
    if (dsn)
        dsn->replace("PORT", QByteArray::number(server.port()));
    QNetworkAccessManager session;
    LauncherErrorReporter reporter(session);
    {
        const ScopedEnvironment setting("NIMBARA_LAUNCHER_SENTRY_DSN", dsn);
        reporter.report(NetworkError(u"unreported"_qs), {});
    }
    // Every request a manager makes is a reply object owned by it: none was made.
    QVERIFY(session.findChildren<QNetworkReply*>().isEmpty());

    // The same reporter with a usable DSN does send, and only its own event arrives.
    const ScopedEnvironment usable("NIMBARA_LAUNCHER_SENTRY_DSN", dsnFor(server));
    reporter.report(NetworkError(u"reported"_qs), {});
    QCOMPARE(session.findChildren<QNetworkReply*>().size(), 1);
    QVERIFY(server.waitForRequests(1));
    QCOMPARE(server.requests().size(), 1);
    QCOMPARE(QJsonDocument::fromJson(server.requests().first().body)
                 .object()
                 .value(u"message"_qs)
                 .toString(),
             u"reported"_qs);
}

void TestNetwork::operationalEventCoding_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<LauncherOperationalEvent>("event");
    QTest::addColumn<QString>("failingKey"); // null: decodes
    QTest::addColumn<bool>("canonical");     // encoding the event gives exactly this JSON

    const QString none;
    QTest::newRow("started") << QByteArray(R"({"eventType": "install_started", "appSlug": "notes",
                          "appVersion": "1.0.0", "status": "started"})")
                             << LauncherOperationalEvent{u"install_started"_qs,
                                                         u"notes"_qs,
                                                         u"1.0.0"_qs,
                                                         u"started"_qs,
                                                         {}}
                             << none << true;
    QTest::newRow("failed with reason")
        << QByteArray(R"json({"eventType": "install_failed", "appSlug": "notes",
                              "appVersion": "1.0.0", "status": "failed",
                              "reason": "NetworkError(\"Connection refused\")"})json")
        << LauncherOperationalEvent{u"install_failed"_qs, u"notes"_qs, u"1.0.0"_qs, u"failed"_qs,
                                    u"NetworkError(\"Connection refused\")"_qs}
        << none << true;
    QTest::newRow("required members only")
        << QByteArray(R"({"eventType": "install_started", "status": "started"})")
        << LauncherOperationalEvent{u"install_started"_qs, {}, {}, u"started"_qs, {}} << none
        << true;
    QTest::newRow("null optionals read as absent")
        << QByteArray(R"({"eventType": "e", "appSlug": null, "status": "s", "reason": null})")
        << LauncherOperationalEvent{u"e"_qs, {}, {}, u"s"_qs, {}} << none << false;
    QTest::newRow("status missing") << QByteArray(R"({"eventType": "e"})")
                                    << LauncherOperationalEvent{} << u"status"_qs << false;
    QTest::newRow("appSlug not a string")
        << QByteArray(R"({"eventType": "e", "appSlug": 3, "status": "s"})")
        << LauncherOperationalEvent{} << u"appSlug"_qs << false;
}

void TestNetwork::operationalEventCoding() {
    QFETCH(QByteArray, json);
    QFETCH(LauncherOperationalEvent, event);
    QFETCH(QString, failingKey);
    QFETCH(bool, canonical);

    if (!failingKey.isNull()) {
        try {
            decodeLauncherOperationalEvent(json);
            QFAIL("decoded a malformed event");
        } catch (const DecodingError& error) {
            QCOMPARE(error.keyPath(), failingKey);
        }
        return;
    }
    QCOMPARE(decodeLauncherOperationalEvent(json), event);
    if (canonical)
        QCOMPARE(encodeLauncherOperationalEvent(event), QJsonDocument::fromJson(json).object());
}

void TestNetwork::eventSinkPostsWithoutWaiting() {
    // The server takes the request and never answers.
    LoopbackServer server([](const ReceivedRequest&, QTcpSocket*) {});
    HttpOperationalEventSink sink(server.url(u"/svc/"_qs), sharedNetworkAccessManager());
    const LauncherOperationalEvent event{
        u"install_started"_qs, u"notes"_qs, u"1.0.0"_qs, u"started"_qs, {}};

    QCoro::Task<> recording = sink.recordEvent(event);
    // Done before the event loop has run at all, so before the request has even left.
    QVERIFY(recording.isReady());
    QCOMPARE(server.requests().size(), 0);

    QVERIFY(server.waitForRequests(1));
    const ReceivedRequest& request = server.requests().first();
    QCOMPARE(request.method, QHttpServerRequest::Method::Post);
    QCOMPARE(request.url.path(), u"/svc/api/launcher/events"_qs);
    QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
    QCOMPARE(decodeLauncherOperationalEvent(request.body), event);
    QVERIFY(!QJsonDocument::fromJson(request.body).object().contains(u"reason"_qs));
}
