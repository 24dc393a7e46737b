#include "catalog/manifest_coding.h"
#include "contracts/feedback_client_error.h"
#include "core/decoding_error.h"
#include "core/json_coding.h"
#include "platform/network_session.h"
#include "services/feedback_coding.h"
#include "services/http_event_sink.h"
#include "services/launcher_error_reporter.h"
#include "services/remote_feedback_client.h"
#include "services/remote_manifest_client.h"
#include "support/catalog_samples.h"
#include "support/task_outcome.h"
#include "support/temp_home.h"

#include <QAbstractHttpServer>
#include <QDir>
#include <QDirIterator>
#include <QHttpServerRequest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

using namespace nimbara;
using namespace nimbara::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// One request as the server received it.
struct Received {
    QHttpServerRequest::Method method;
    QUrl url;
    Headers headers;
    QByteArray body;

    QByteArray header(QByteArrayView name) const {
        for (const auto& [key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return {};
    }
};

// An HTTP server on 127.0.0.1 that records every request and answers through a handler
// written against the raw socket, so that a test can answer late, never, or brokenly.
class LoopbackServer : public QAbstractHttpServer {
public:
    using Handler = std::function<void(const Received&, QTcpSocket*)>;

    explicit LoopbackServer(Handler handler) : handler_(std::move(handler)) {
        port_ = listen(QHostAddress::LocalHost, 0);
        if (port_ == 0)
            qFatal("the loopback server could not listen");
    }
    // A server that answers every request with the same response.
    LoopbackServer(int status, const QByteArray& body,
                   const Headers& headers = {{"Content-Type", "application/json"}})
        : LoopbackServer([=](const Received&, QTcpSocket* socket) {
              respond(socket, status, body, headers);
          }) {}

    quint16 port() const { return port_; }
    QUrl url(const QString& pathAndQuery = {}) const {
        return QUrl(u"http://127.0.0.1:%1%2"_s.arg(port_).arg(pathAndQuery));
    }
    const QList<Received>& requests() const { return requests_; }
    bool waitForRequests(qsizetype count) {
        return QTest::qWaitFor([&] { return requests_.size() >= count; }, 20'000);
    }

    static void respond(QTcpSocket* socket, int status, const QByteArray& body,
                        const Headers& headers = {}) {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n";
        for (const auto& [key, value] : headers)
            head += key + ": " + value + "\r\n";
        socket->write(head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                      body);
    }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        requests_.append({request.method(), request.url(), request.headers(), request.body()});
        handler_(requests_.last(), socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest&, QTcpSocket* socket) override {
        respond(socket, 404, {});
    }

private:
    Handler handler_;
    QList<Received> requests_;
    quint16 port_ = 0;
};

// Sets an environment variable, or unsets it for a null value.
void setEnvironment(const char* name, const QByteArray& value) {
    value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

// A bundle whose Info.plist holds exactly `info`.
class FakeMainBundle : public MainBundle {
public:
    explicit FakeMainBundle(QVariantMap info) : info_(std::move(info)) {}
    QUrl bundleURL() const override { return {}; }
    std::optional<QVariant> infoValue(const QString& key) const override {
        return info_.contains(key) ? std::optional(info_.value(key)) : std::nullopt;
    }

private:
    QVariantMap info_;
};

const QString catalogPath = u"/api/launcher/manifest"_s;

LauncherManifest sampleCatalog() {
    return catalogWith({publishedApp(u"notes"_s), comingSoonApp(u"timer"_s)});
}

QByteArray sampleCatalogJson() {
    return encodeLauncherManifestJson(sampleCatalog());
}

FeedbackSubmissionRequest feedbackRequest(bool withApp) {
    FeedbackSubmissionRequest request;
    request.clientRequestId = u"0F5C3A2E-8E0B-4C4D-9B7A-3E2F1D0C9B8A"_s;
    request.type = FeedbackType::improvement;
    request.title = u"Zapisz «stan»"_s;
    request.description = u"Please."_s;
    request.diagnostics = {u"6.1.0"_s, u"0.1.0"_s, u"de"_s, u"empty"_s, 3, 0, 0, {}, {}, {}};
    if (withApp) {
        request.appId = request.diagnostics.selectedAppId = u"notes"_s;
        request.diagnostics.selectedAppName = u"Notes"_s;
        request.diagnostics.selectedAppVersion = u"1.2.0"_s;
    }
    return request;
}

const QByteArray createdBody = "{\"ok\": true, \"issue\": {\"id\": \"42\", \"identifier\": "
                               "\"FB-42\", \"url\": \"https://issues.example/42\"}, "
                               "\"message\": \"Thanks\"}";

QJsonObject object(const QByteArray& json) {
    return QJsonDocument::fromJson(json).object();
}

QByteArray dsnFor(const LoopbackServer& server) {
    // Password, path prefix, query and fragment play no part in the event address.
    return "http://pub123:secret@127.0.0.1:" + QByteArray::number(server.port()) +
           "/sentry/42/?x=1#f";
}

// How a hostile server sends its body after a cacheable 200 status line.
enum class Feed {
    announced, // the given bytes, with their length announced
    streamed,  // the given bytes, unannounced, ended by closing the connection
    endless,   // bytes as fast as the client takes them, never ending
    trickle,   // the given bytes announced, then one byte every 100 ms, closing after 5 s
};

void feed(QTcpSocket* socket, Feed how, const QByteArray& body) {
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                      "Cache-Control: max-age=3600\r\n";
    if (how == Feed::announced || how == Feed::trickle)
        head += "Content-Length: " + QByteArray::number(body.size() + 1000) + "\r\n";
    socket->write(head + (how == Feed::announced ? "" : "Connection: close\r\n") + "\r\n");
    if (how == Feed::announced || how == Feed::streamed) {
        socket->write(body);
        if (how == Feed::streamed)
            socket->disconnectFromHost();
    } else if (how == Feed::endless) {
        const QByteArray chunk(256 * 1024, ' ');
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            if (socket->bytesToWrite() < 4 * chunk.size())
                socket->write(chunk);
        });
        socket->write(chunk);
    } else {
        socket->write(body);
        auto* timer = new QTimer(socket);
        // Ends the connection after 5 s, so that a client without a deadline fails too, not
        // hangs.
        QObject::connect(timer, &QTimer::timeout, socket, [socket, sent = 0]() mutable {
            if (++sent < 50)
                socket->write(" ");
            else
                socket->disconnectFromHost();
        });
        timer->start(100);
    }
}

// The bytes of every file below `path`.
qint64 folderSize(const QString& path) {
    qint64 total = 0;
    for (QDirIterator it(path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        total += it.nextFileInfo().size();
    return total;
}

} // namespace

Q_DECLARE_METATYPE(Feed)

// The launcher's network services against real HTTP servers on the loopback interface.
class TestNetwork : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() {
        for (const char* name :
             {"NIMBARA_MANIFEST_URL", "NIMBARA_API_URL", "NIMBARA_LAUNCHER_SENTRY_DSN"})
            qunsetenv(name);
    }

    // Redirects from https to http are refused, and the cache lives in the user's cache folder.
    void sharedManagerIsConfigured() {
        const QNetworkAccessManager& manager = sharedNetworkAccessManager();
        QCOMPARE(manager.redirectPolicy(), QNetworkRequest::NoLessSafeRedirectPolicy);
        const auto* cache = qobject_cast<QNetworkDiskCache*>(manager.cache());
        QVERIFY(cache);
        QCOMPARE(QDir(cache->cacheDirectory()).absolutePath(),
                 QDir(qEnvironmentVariable("XDG_CACHE_HOME") + u"/nimbara/http"_s).absolutePath());
    }

    void configuredURLResolution_data() {
        QTest::addColumn<bool>("catalog");           // else the service base URL
        QTest::addColumn<QByteArray>("environment"); // null: unset
        QTest::addColumn<QVariant>("plist");         // invalid: key absent
        QTest::addColumn<QString>("expected");
        const QString catalogDefault = u"http://127.0.0.1:3000/api/launcher/manifest"_s;
        const QVariant plistURL(u"https://plist.example/catalog"_s);
        const QString fromPlist = plistURL.toString();
        const QByteArray unset;
        QTest::newRow("catalog: environment wins over plist")
            << true << QByteArray("https://env.example/c?x=1") << plistURL
            << u"https://env.example/c?x=1"_s;
        QTest::newRow("catalog: empty environment, no plist")
            << true << QByteArray("") << QVariant() << catalogDefault;
        QTest::newRow("catalog: unparsable environment falls to plist")
            << true << QByteArray("not a url") << plistURL << fromPlist;
        QTest::newRow("catalog: plist data")
            << true << unset << QVariant(QByteArray("https://plist.example/c")) << catalogDefault;
        QTest::newRow("api: plist string") << false << unset << plistURL << fromPlist;
        QTest::newRow("api: nothing configured")
            << false << unset << QVariant() << u"http://127.0.0.1:3000"_s;
    }

    void configuredURLResolution() {
        QFETCH(bool, catalog);
        QFETCH(QByteArray, environment);
        QFETCH(QVariant, plist);
        QFETCH(QString, expected);
        setEnvironment(catalog ? "NIMBARA_MANIFEST_URL" : "NIMBARA_API_URL", environment);
        QVariantMap info{{u"CFBundleShortVersionString"_s, u"1.0"_s}};
        if (plist.isValid())
            info.insert(catalog ? u"NimbaraManifestURL"_s : u"NimbaraAPIURL"_s, plist);
        const FakeMainBundle bundle(info);
        const auto resolve = [&](const MainBundle* from) {
            return catalog ? RemoteManifestClient::defaultEndpoint(from)
                           : RemoteFeedbackClient::defaultBaseURL(from);
        };
        QCOMPARE(resolve(&bundle).toString(), expected);
        if (!plist.isValid())
            QCOMPARE(resolve(nullptr).toString(), expected);
    }

    void catalogAnswers_data() {
        QTest::addColumn<QByteArray>("reply"); // what the server writes; null: nothing listens
        QTest::addColumn<bool>("close");       // the server closes the connection afterwards
        QTest::addColumn<QString>("failure");  // "", "invalidResponse", "decoding" or "network"
        QTest::addColumn<QString>("detail"); // the decoding key path, or part of the network error
        const auto answer = [](int status, const QByteArray& body) {
            return "HTTP/1.1 " + QByteArray::number(status) +
                   " Status\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
                   body;
        };
        const auto row = [](const char* name, const QByteArray& reply, const char* failure,
                            const QString& detail = {}, bool close = false) {
            QTest::newRow(name) << reply << close << QString::fromLatin1(failure) << detail;
        };
        const QByteArray catalog = sampleCatalogJson();
        row("299 catalog", answer(299, catalog), "");
        row("204 without body", answer(204, {}), "decoding");
        row("304 reaching the client", answer(304, {}), "invalidResponse");
        row("500 with a valid catalog", answer(500, catalog), "invalidResponse");
        row("unknown status value",
            answer(200, QByteArray(catalog).replace("\"live\"", "\"sunsetting\"")), "decoding",
            u"apps[0].status"_s);

        row("nothing listening", QByteArray(), "network", u"refused"_s);
        row("no answer within the time-out", "", "network", u"0.3 s"_s);
        row("body shorter than announced",
            "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"generatedAt\":", "network", {},
            true);
    }

    // One GET in the asked language; a catalog, or a readable error of the right kind.
    void catalogAnswers() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, close);
        QFETCH(QString, failure);
        QFETCH(QString, detail);
        LoopbackServer server([&](const Received&, QTcpSocket* socket) {
            socket->write(reply);
            if (close)
                socket->disconnectFromHost();
        });
        QUrl endpoint = server.url(catalogPath + u"?lang=en&channel=beta"_s);
        if (reply.isNull()) {
            QTcpServer probe; // a port nothing listens on once the probe is gone
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            endpoint.setPort(probe.serverPort());
        }
        RemoteManifestClient client(endpoint, sharedNetworkAccessManager(), 300ms);
        const Outcome<LauncherManifest> outcome = outcomeOf(client.loadManifest(NimbaraLocale::pl));
        if (!reply.isNull()) {
            QVERIFY(!server.requests().isEmpty());
            QCOMPARE(server.requests().first().method, QHttpServerRequest::Method::Get);
            QCOMPARE(server.requests().first().url.query(), u"channel=beta&lang=pl"_s);
            QVERIFY(server.requests().first().body.isEmpty());
        }
        QCOMPARE(outcome.value.has_value(), failure.isEmpty());
        if (failure.isEmpty()) {
            QCOMPARE(*outcome.value, sampleCatalog());
        } else if (failure == u"invalidResponse"_s) {
            const auto error = outcome.errorAs<ManifestClientError>();
            QVERIFY2(error, "expected an invalid-response error");
            QCOMPARE(error->rendering(), u"ManifestClientError.invalidResponse"_s);
        } else if (failure == u"decoding"_s) {
            const auto error = outcome.errorAs<DecodingError>();
            QVERIFY2(error, "expected a decoding error");
            QCOMPARE(error->keyPath(), detail);
        } else {
            const auto error = outcome.errorAs<NetworkError>();
            QVERIFY2(error, "expected a network error");
            QVERIFY2(!error->description().isEmpty() &&
                         error->description().contains(detail, Qt::CaseInsensitive),
                     qPrintable(error->description()));
        }
    }

    void hostileAnswers_data() {
        QTest::addColumn<Feed>("how");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("failure"); // part of the network error; empty: the catalog
        const QByteArray catalog = sampleCatalogJson();
        const QByteArray atCap =
            catalog + QByteArray(maximumResponseBodySize - catalog.size(), ' ');
        const QString tooLarge = u"larger than 16 MiB"_s;
        // The announced rows announce 1000 bytes more than they send, so only the
        // announcement can refuse them.
        QTest::newRow("announced past the cap") << Feed::announced << atCap << tooLarge;
        QTest::newRow("streamed exactly at the cap") << Feed::streamed << atCap << QString();
        QTest::newRow("streamed one byte past the cap")
            << Feed::streamed << atCap + ' ' << tooLarge;
        QTest::newRow("endless fast body") << Feed::endless << QByteArray() << tooLarge;
        QTest::newRow("trickle past the deadline")
            << Feed::trickle << catalog << u"did not end within 1 s"_s;
    }

    // Answers too large or too slow fail with a readable error and leave nothing in the HTTP
    // cache, while an answer of exactly the largest size is read and cached as usual.
    void hostileAnswers() {
        QFETCH(Feed, how);
        QFETCH(QByteArray, body);
        QFETCH(QString, failure);
        LoopbackServer server(
            [&](const Received&, QTcpSocket* socket) { feed(socket, how, body); });
        QTemporaryDir cacheFolder;
        QNetworkAccessManager session;
        configureNetworkAccessManager(session, cacheFolder.path());
        const QUrl endpoint = server.url(catalogPath);
        RemoteManifestClient client(endpoint, session, 10s, 1s);
        const Outcome<LauncherManifest> outcome = outcomeOf(client.loadManifest(NimbaraLocale::en));

        const bool cached =
            session.cache()->metaData(withNimbaraLocale(endpoint, NimbaraLocale::en)).isValid();
        if (failure.isEmpty()) {
            QVERIFY(!outcome.error);
            QCOMPARE(*outcome.value, sampleCatalog());
            QVERIFY(cached);
            QCOMPARE_GE(folderSize(cacheFolder.path()), maximumResponseBodySize);
        } else {
            const auto error = outcome.errorAs<NetworkError>();
            QVERIFY2(error, "expected a network error");
            QVERIFY2(error->description().contains(failure), qPrintable(error->description()));
            QVERIFY(!cached);
            QCOMPARE_LT(folderSize(cacheFolder.path()), 64 * 1024);
        }
    }

    // Every lang item goes, names match exactly, other items keep their bytes and order, the
    // fragment stays.
    void setsLanguageQueryItem() {
        const QUrl url(
            u"https://c.example/m?lang=en&Lang=x&langs=y&q=a%26b&lang=de&s=1+2&e=#top"_s);
        QCOMPARE(withNimbaraLocale(url, NimbaraLocale::pl).toString(QUrl::FullyEncoded),
                 u"https://c.example/m?Lang=x&langs=y&q=a%26b&s=1+2&e=&lang=pl#top"_s);
    }

    void feedbackAnswers_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome"); // "response", "server", "invalidStatus", "decoding"
        QTest::addColumn<QString>("text");    // the error's description, or the decoding key path
        QTest::addColumn<FeedbackSubmissionResponse>("response");
        const FeedbackSubmissionResponse none;
        QTest::newRow("201 created")
            << 201 << createdBody << u"response"_s << QString()
            << FeedbackSubmissionResponse{
                   true, {u"42"_s, u"FB-42"_s, QUrl(u"https://issues.example/42"_s)}, u"Thanks"_s};
        QTest::newRow("ok false is still an answer")
            << 200 << QByteArray(R"({"ok": false, "issue": {"id": "7"}})") << u"response"_s
            << QString() << FeedbackSubmissionResponse{false, {u"7"_s, {}, {}}, {}};
        QTest::newRow("400 with only error")
            << 400 << QByteArray(R"({"error": "Title is required."})") << u"server"_s
            << u"Title is required."_s << none;
        QTest::newRow("422 message wins over error")
            << 422 << QByteArray(R"({"error": "invalid", "message": "Beschreibung fehlt."})")
            << u"server"_s << u"Beschreibung fehlt."_s << none;
        QTest::newRow("502 HTML") << 502 << QByteArray("<html><h1>Bad Gateway</h1></html>")
                                  << u"invalidStatus"_s
                                  << u"The feedback server returned HTTP 502."_s << none;
        QTest::newRow("success without issue")
            << 201 << QByteArray(R"({"ok": true})") << u"decoding"_s << u"issue"_s << none;
    }

    void feedbackAnswers() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        QFETCH(QString, text);
        QFETCH(FeedbackSubmissionResponse, response);
        LoopbackServer server(status, body);
        // Service paths join a base URL with or without a trailing slash.
        RemoteFeedbackClient client(server.url(u"/svc"_s), sharedNetworkAccessManager());
        const Outcome<FeedbackSubmissionResponse> result =
            outcomeOf(client.submitFeedback(feedbackRequest(true), NimbaraLocale::pl));
        QCOMPARE(server.requests().size(), 1);
        const Received& received = server.requests().first();
        QCOMPARE(received.method, QHttpServerRequest::Method::Post);
        QCOMPARE(received.url.path(), u"/svc/api/feedback"_s);
        QCOMPARE(received.header("Content-Type"), QByteArray("application/json"));
        QCOMPARE(received.header("X-Nimbara-Locale"), QByteArray("pl"));
        QVERIFY(received.body.contains('\n')); // pretty-printed
        const QJsonObject sent = object(
            R"({"clientRequestId": "0F5C3A2E-8E0B-4C4D-9B7A-3E2F1D0C9B8A", "type": "improvement", )"
            R"("title": "Zapisz «stan»", "description": "Please.", "appId": "notes", )"
            R"("diagnostics": {"macOSVersion": "6.1.0", "launcherVersion": "0.1.0", )"
            R"("locale": "de", "catalogLifecycle": "empty", "visibleAppCount": 3, "publishedAppCount": 0, )"
            R"("comingSoonAppCount": 0, "selectedAppId": "notes", "selectedAppName": "Notes", )"
            R"("selectedAppVersion": "1.2.0"}})");
        QCOMPARE(QJsonDocument::fromJson(received.body).object(), sent);
        if (outcome == u"response"_s) {
            QVERIFY(!result.error);
            QCOMPARE(*result.value, response);
        } else if (outcome == u"decoding"_s) {
            const auto error = result.errorAs<DecodingError>();
            QVERIFY2(error, "expected a decoding error");
            QCOMPARE(error->keyPath(), text);
        } else {
            const auto error = result.errorAs<FeedbackClientError>();
            QVERIFY2(error, "expected a feedback client error");
            QCOMPARE(error->kind(), outcome == u"server"_s
                                        ? FeedbackClientError::Case::server
                                        : FeedbackClientError::Case::invalidStatus);
            QCOMPARE(error->description(), text);
        }
    }

    // Absent optional values are left out, never sent as null.
    void feedbackLeavesOutAbsentValues() {
        const QJsonObject bare = encodeFeedbackSubmissionRequest(feedbackRequest(false));
        QVERIFY(!bare.contains(u"appId"_s));
        QCOMPARE(bare[u"diagnostics"_s].toObject().size(), 7);
    }

    void reportsErrorEvents() {
        // A failing endpoint changes nothing for the reporter.
        LoopbackServer server(500, "oops", {});
        setEnvironment("NIMBARA_LAUNCHER_SENTRY_DSN", dsnFor(server));
        LauncherErrorReporter reporter(sharedNetworkAccessManager());
        reporter.report(NetworkError(u"Connection refused"_s),
                        {{u"flow"_s, u"install"_s}, {u"app"_s, u"notes"_s}});
        reporter.report(std::runtime_error("plain failure"), {});
        QVERIFY(server.waitForRequests(2));
        QCOMPARE(server.requests().size(), 2);

        QMap<QString, QJsonObject> eventsByMessage;
        QSet<QString> eventIds;
        for (const Received& request : server.requests()) {
            QCOMPARE(request.method, QHttpServerRequest::Method::Post);
            QCOMPARE(request.url.path(), u"/api/42/store/"_s);
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(request.header("X-Sentry-Auth"),
                     QByteArray("Sentry sentry_version=7, sentry_client=nimbara-launcher/0.1.0, "
                                "sentry_key=pub123"));
            QJsonObject event = QJsonDocument::fromJson(request.body).object();
            const QString id = event.take(u"event_id"_s).toString();
            QVERIFY2(QRegularExpression(u"^[0-9A-F]{32}$"_s).match(id).hasMatch(), qPrintable(id));
            eventIds.insert(id);
            const QString timestamp = event.take(u"timestamp"_s).toString();
            QVERIFY2(timestamp.endsWith(u'Z') && parseIso8601(timestamp), qPrintable(timestamp));
            eventsByMessage.insert(event.value(u"message"_s).toString(), event);
        }
        const QByteArray common =
            R"({"platform": "native", "logger": "nimbara-launcher", "level": "error", )";
        const QJsonObject refused =
            object(common + R"("message": "Connection refused", )"
                            R"("extra": {"flow": "install", "app": "notes"}})");
        const QJsonObject plain = object(common + R"("message": "plain failure", "extra": {}})");
        QCOMPARE(eventsByMessage.value(u"Connection refused"_s), refused);
        QCOMPARE(eventsByMessage.value(u"plain failure"_s), plain);
        QCOMPARE(eventIds.size(), 2);
        // Failed or not, each exchange cleans up after itself.
        QTRY_VERIFY(sharedNetworkAccessManager().findChildren<QNetworkReply*>().isEmpty());
    }

    void reportsNothingWithoutUsableDsn_data() {
        QTest::addColumn<QByteArray>("dsn"); // null: unset; "PORT" stands for the server's port
        QTest::newRow("no variable") << QByteArray();
        QTest::newRow("not a URL") << QByteArray("no dsn here");
        QTest::newRow("no user") << QByteArray("http://127.0.0.1:PORT/42");
        QTest::newRow("no project") << QByteArray("http://pub123@127.0.0.1:PORT/");
    }

    void reportsNothingWithoutUsableDsn() {
        QFETCH(QByteArray, dsn);
        LoopbackServer server(200, "{}");
        dsn.replace("PORT", QByteArray::number(server.port()));
        QNetworkAccessManager session;
        LauncherErrorReporter reporter(session);
        setEnvironment("NIMBARA_LAUNCHER_SENTRY_DSN", dsn);
        reporter.report(NetworkError(u"unreported"_s), {});
        // Every request a manager makes is a reply object owned by it: none was made.
        QVERIFY(session.findChildren<QNetworkReply*>().isEmpty());

        // The same reporter with a usable DSN does send, and only its own event arrives.
        setEnvironment("NIMBARA_LAUNCHER_SENTRY_DSN", dsnFor(server));
        reporter.report(NetworkError(u"reported"_s), {});
        QVERIFY(server.waitForRequests(1));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(QJsonDocument::fromJson(server.requests().first().body)[u"message"_s].toString(),
                 u"reported"_s);
    }

    void eventSinkPostsWithoutWaiting() {
        QTcpSocket* unanswered = nullptr; // the server answers only at the end
        LoopbackServer server([&](const Received&, QTcpSocket* socket) { unanswered = socket; });
        HttpOperationalEventSink sink(server.url(u"//svc//"_s), sharedNetworkAccessManager());
        QCoro::Task<> recording =
            sink.recordEvent({u"install_started"_s, u"notes"_s, u"1.0.0"_s, u"started"_s, {}});
        // Done before the event loop has run at all, so before the request has even left.
        QVERIFY(recording.isReady());
        QCOMPARE(server.requests().size(), 0);
        QVERIFY(server.waitForRequests(1));
        const Received& request = server.requests().first();
        QCOMPARE(request.method, QHttpServerRequest::Method::Post);
        QCOMPARE(request.url.path(), u"/svc/api/launcher/events"_s);
        QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
        const QJsonObject event = object(R"({"eventType": "install_started", "appSlug": "notes", )"
                                         R"("appVersion": "1.0.0", "status": "started"})");
        QCOMPARE(QJsonDocument::fromJson(request.body).object(), event);
        // Once answered, the exchange cleans up after itself.
        LoopbackServer::respond(unanswered, 202, {});
        QTRY_VERIFY(sharedNetworkAccessManager().findChildren<QNetworkReply*>().isEmpty());
    }
};

NIMBARA_TEST_MAIN(TestNetwork)

#include "tst_network.moc"
