#include "VXExchangeMatrix.h"
#include "VXMicrosocksServer.h"
#include "VXNginxServer.h"
#include "VXProbe.h"
#include "VXReliabilityDocument.h"
#include "VXSquidServer.h"
#include "VXTinyproxyServer.h"

#include <VXCore/VXDeploymentConfig.h>
#include <VXNetworking/VXHttpOperation.h>
#include <VXNetworking/VXNetworkSettings.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonObject>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QTcpServer>

#include <memory>

using namespace Qt::StringLiterals;
using Outcome = VXExchangeMatrix::Outcome;
using Credentials = VXScriptedUser::Credentials;

/// The user's proxy choice with real proxies. "origin.test" is a name that only they know.
class tst_exchange_proxies : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void theManualProxyServes_data();
    void theManualProxyServes();
    void theAnswerToThePasswordQuestionDecides_data();
    void theAnswerToThePasswordQuestionDecides();
    void aStoredPasswordNeedsNoQuestion_data();
    void aStoredPasswordNeedsNoQuestion();
    void aDigestProxyIsAnswered_data();
    void aDigestProxyIsAnswered();
    void aLocalHostGoesPastTheProxy_data();
    void aLocalHostGoesPastTheProxy();
    void theChoiceDecides_data();
    void theChoiceDecides();
    void theSystemsProxyComesFromTheEnvironment_data();
    void theSystemsProxyComesFromTheEnvironment();
    void aDeadProxyHasItsCode_data();
    void aDeadProxyHasItsCode();
    void anOriginOutOfReachIsAFailure_data();
    void anOriginOutOfReachIsAFailure();
    void theDocumentHasNoOtherRows();

private:
    [[nodiscard]] bool start(VXForeignServer& theProxy);
    static void compare(int theCode, qsizetype theQuestions);
    [[nodiscard]] QUrl originUrl(bool theIsTls) const;

    VXTestCertificates myCertificates;
    std::unique_ptr<VXNginxServer> myOrigin;
    std::unique_ptr<VXTinyproxyServer> myTinyproxy;
    std::unique_ptr<VXMicrosocksServer> myMicrosocks;
    std::unique_ptr<VXSquidServer> mySquid;
};

namespace {

const QByteArray text = "Inhalt des Ursprungs";

constexpr auto urlVariable = "VX_PROBE_URL";
constexpr auto bundleVariable = "VX_PROBE_BUNDLE";

Outcome get(const QUrl& theUrl)
{
    auto exchange = VXHttpOperation::create(theUrl, QNetworkAccessManager::GetOperation);
    exchange.setTimeout(60);
    return VXExchangeMatrix::exec(exchange);
}

void choose(VXProxyChoiceEnum theChoice, QNetworkProxy::ProxyType theType = QNetworkProxy::NoProxy,
            quint16 thePort = 0, const Credentials& theCredentials = {})
{
    auto* const settings = VXNetworkSettings::instance();
    settings->setProxyChoice(VXProxyChoice(theChoice));
    settings->setProxyType(theType);
    settings->setProxyHostName(thePort == 0 ? QString() : u"127.0.0.1"_s);
    settings->setProxyPort(thePort);
    settings->setProxyUser(theCredentials.user);
    settings->setProxyPassword(theCredentials.password);
}

/// A port of the loopback where nobody listens, as far as one can know.
quint16 deadPort()
{
    QTcpServer server;
    server.setProxy(QNetworkProxy::NoProxy);
    if (!server.listen(QHostAddress::LocalHost))
        qFatal("no free port: %s", qPrintable(server.errorString()));
    return server.serverPort();
}

/// In the second process: one exchange with the settings that the first one saved.
int exchange()
{
    VXDeploymentConfig::instance()->setValue(u"Resources/caBundle"_s,
                                             qEnvironmentVariable(bundleVariable));
    const Outcome outcome = get(QUrl(qEnvironmentVariable(urlVariable)));
    VXProbe::print(VXNetworkSettings::instance()->proxyChoice().encode());
    VXProbe::print(QString::number(outcome.code));
    VXProbe::print(QString::fromUtf8(outcome.body));
    return 0;
}

} // namespace

void tst_exchange_proxies::initTestCase()
{
    const QString bundle = myCertificates.authority().certificateFile;
    QVERIFY(VXDeploymentConfig::instance()->setValue(u"Resources/caBundle"_s, bundle));
    qputenv(bundleVariable, bundle.toLocal8Bit());
    VXTestCertificates::Order order;
    order.alternativeNames = {u"DNS:origin.test"_s};
    myOrigin = std::make_unique<VXNginxServer>(myCertificates.issue(order));
    myOrigin->addDocument(u"a.bin"_s, text);
}

void tst_exchange_proxies::cleanup()
{
    choose(ProxyChoiceNone);
    for (const VXForeignServer* server : std::initializer_list<const VXForeignServer*>{
             myTinyproxy.get(), myMicrosocks.get(), mySquid.get(), myOrigin.get()}) {
        if (server)
            server->showOutputOnFailure();
    }
    myTinyproxy.reset();
    myMicrosocks.reset();
    mySquid.reset();
}

/// Starts the proxy and, anew, the origin, whose records then begin empty.
bool tst_exchange_proxies::start(VXForeignServer& theProxy)
{
    theProxy.setHostNames({u"origin.test"_s});
    if (!theProxy.start())
        QTest::qFail(qPrintable(theProxy.errorString()), __FILE__, __LINE__);
    else if (!myOrigin->start())
        QTest::qFail(qPrintable(myOrigin->errorString()), __FILE__, __LINE__);
    else
        return true;
    return false;
}

QUrl tst_exchange_proxies::originUrl(bool theIsTls) const
{
    QUrl url = theIsTls ? myOrigin->tlsUrl(u"/a.bin"_s) : myOrigin->url(u"/a.bin"_s);
    url.setHost(u"origin.test"_s);
    return url;
}

/// Holds the outcome against the row of the document, whose name the test's row begins with.
void tst_exchange_proxies::compare(int theCode, qsizetype theQuestions)
{
    const QString name =
        QString::fromUtf8(QTest::currentDataTag()).remove(u", asked"_s).section(u", "_s, 0, -2);
    QCOMPARE((QStringList{QString::number(theCode), QString::number(theQuestions)}),
             VXReliabilityDocument::rows(u"Real proxies"_s).value(name));
}

void tst_exchange_proxies::theManualProxyServes_data()
{
    VXExchangeMatrix::addColumns();
    QTest::addColumn<bool>("isSocks");
    QTest::addColumn<bool>("isTls");

    VXExchangeMatrix::addRows("tinyproxy, http", false, false);
    VXExchangeMatrix::addRows("tinyproxy, https", false, true);
    VXExchangeMatrix::addRows("microsocks, http", true, false);
    VXExchangeMatrix::addRows("microsocks, https", true, true);
}

void tst_exchange_proxies::theManualProxyServes()
{
    QFETCH(bool, isSocks);
    QFETCH(bool, isTls);
    VXExchangeMatrix matrix;
    myTinyproxy = std::make_unique<VXTinyproxyServer>();
    myMicrosocks = std::make_unique<VXMicrosocksServer>();
    if (matrix.asks()) {
        myTinyproxy->setCredentials(u"karin"_s, u"geheim"_s);
        myMicrosocks->setCredentials(u"karin"_s, u"geheim"_s);
    }
    VXForeignServer& proxy = isSocks ? static_cast<VXForeignServer&>(*myMicrosocks) : *myTinyproxy;
    QVERIFY(start(proxy));
    choose(ProxyChoiceManual, isSocks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy,
           proxy.port());

    const Outcome outcome = matrix.run([&] { return get(originUrl(isTls)); });
    QVERIFY2(outcome.code == 0, qPrintable(outcome.details));
    QCOMPARE(outcome.status, 200);
    QCOMPARE(outcome.body, text);
    QVERIFY(matrix.wasAskedAsExpected(VXScriptedUser::Kind::ProxyPassword));
    if (matrix.asks()) {
        QCOMPARE(matrix.questions().constFirst().host, u"127.0.0.1"_s);
        QCOMPARE(matrix.questions().constFirst().url, QUrl());
    }
    QTRY_COMPARE(myOrigin->records().size(), 1);
    const QByteArray way = isSocks ? "connected to origin.test"
                           : isTls ? "CONNECT origin.test"
                                   : "GET http://origin.test";
    QTRY_VERIFY(proxy.output().contains(way));
}

void tst_exchange_proxies::theAnswerToThePasswordQuestionDecides_data()
{
    VXExchangeMatrix::addColumns();
    QTest::addColumn<bool>("isSocks");
    QTest::addColumn<bool>("isTls");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("passwords"); // in order; empty = cancelled
    QTest::addColumn<int>("questions");         // of the proxy
    QTest::addColumn<int>("code");

    const auto add = [](const char* name, bool isSocks, bool isTls, const QString& stored,
                        const QStringList& passwords, int questions, int code) {
        VXExchangeMatrix::addRowsForAllThreads(name, true, isSocks, isTls, stored, passwords,
                                               questions, code);
    };
    const QString none;
    const QString right = u"geheim"_s;
    const QString wrong = u"falsch"_s;
    // tinyproxy answers a wrong password with 401, as if it were the server: the proxy's password
    // is not asked for again.
    add("tinyproxy, http, right", false, false, none, {right}, 1, 0);
    add("tinyproxy, http, wrong", false, false, none, {wrong}, 1, 3704);
    add("tinyproxy, http, cancelled", false, false, none, {none}, 1, 3605);
    add("tinyproxy, http, wrong one stored", false, false, wrong, {right}, 0, 3704);
    add("tinyproxy, https, right", false, true, none, {right}, 1, 0);
    add("tinyproxy, https, wrong", false, true, none, {wrong}, 1, 3599);
    add("tinyproxy, https, cancelled", false, true, none, {none}, 1, 3605);
    add("tinyproxy, https, wrong one stored", false, true, wrong, {right}, 0, 3599);
    add("microsocks, right", true, false, none, {right}, 1, 0);
    add("microsocks, right at the second try", true, false, none, {wrong, right}, 2, 0);
    add("microsocks, wrong, then cancelled", true, false, none, {wrong, none}, 2, 3605);
    add("microsocks, cancelled", true, false, none, {none}, 1, 3605);
    add("microsocks, wrong one stored", true, false, wrong, {right}, 1, 0);
}

void tst_exchange_proxies::theAnswerToThePasswordQuestionDecides()
{
    QFETCH(bool, isSocks);
    QFETCH(bool, isTls);
    QFETCH(QString, stored);
    QFETCH(QStringList, passwords);
    QFETCH(int, questions);
    QFETCH(int, code);
    const auto credentials = [](const QString& password) {
        return Credentials{password.isEmpty() ? QString() : u"karin"_s, password};
    };
    VXExchangeMatrix matrix;
    QList<Credentials> answers;
    for (const QString& password : passwords)
        answers << credentials(password);
    matrix.setAnswers(answers);
    myTinyproxy = std::make_unique<VXTinyproxyServer>();
    myTinyproxy->setCredentials(u"karin"_s, u"geheim"_s);
    myMicrosocks = std::make_unique<VXMicrosocksServer>();
    myMicrosocks->setCredentials(u"karin"_s, u"geheim"_s);
    VXForeignServer& proxy = isSocks ? static_cast<VXForeignServer&>(*myMicrosocks) : *myTinyproxy;
    QVERIFY(start(proxy));
    choose(ProxyChoiceManual, isSocks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy,
           proxy.port(), credentials(stored));

    const Outcome outcome = matrix.run([&] { return get(originUrl(isTls)); });
    QCOMPARE(outcome.code, code);
    int proxyQuestions = 0;
    for (const VXScriptedUser::Question& question : matrix.questions()) {
        QVERIFY(question.wasAskedInGuiThread);
        if (question.kind == VXScriptedUser::Kind::ProxyPassword)
            ++proxyQuestions;
    }
    QCOMPARE(proxyQuestions, questions);
    compare(outcome.code, proxyQuestions);
    QCOMPARE(outcome.body == text, code == 0);
    if (code != 0)
        QCOMPARE(myOrigin->records().size(), 0);
}

void tst_exchange_proxies::aStoredPasswordNeedsNoQuestion_data()
{
    VXExchangeMatrix::addColumns();
    QTest::addColumn<bool>("isSocks");
    QTest::addColumn<bool>("isTls");

    VXExchangeMatrix::addThreadRows("tinyproxy, http", false, false, false);
    VXExchangeMatrix::addThreadRows("tinyproxy, https", false, false, true);
    VXExchangeMatrix::addThreadRows("microsocks, http", false, true, false);
    VXExchangeMatrix::addThreadRows("microsocks, https", false, true, true);
}

void tst_exchange_proxies::aStoredPasswordNeedsNoQuestion()
{
    QFETCH(bool, isSocks);
    QFETCH(bool, isTls);
    VXExchangeMatrix matrix;
    const Credentials credentials{u"karin"_s, u"geheim"_s};
    myTinyproxy = std::make_unique<VXTinyproxyServer>();
    myTinyproxy->setCredentials(credentials.user, credentials.password);
    myMicrosocks = std::make_unique<VXMicrosocksServer>();
    myMicrosocks->setCredentials(credentials.user, credentials.password);
    VXForeignServer& proxy = isSocks ? static_cast<VXForeignServer&>(*myMicrosocks) : *myTinyproxy;
    QVERIFY(start(proxy));
    choose(ProxyChoiceManual, isSocks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy,
           proxy.port(), credentials);

    const Outcome outcome = matrix.run([&] { return get(originUrl(isTls)); });
    QVERIFY2(outcome.code == 0, qPrintable(outcome.details));
    QCOMPARE(outcome.body, text);
    QVERIFY(matrix.wasAskedAsExpected());
}

void tst_exchange_proxies::aDigestProxyIsAnswered_data()
{
    VXExchangeMatrix::addColumns();
    QTest::addColumn<bool>("isTls");
    QTest::addColumn<QStringList>("passwords"); // in order; empty = cancelled
    QTest::addColumn<int>("code");

    const QString right = u"geheim"_s;
    const QString wrong = u"falsch"_s;
    const auto add = [](const char* name, bool isTls, const QStringList& passwords, int code) {
        VXExchangeMatrix::addRowsForAllThreads(name, true, isTls, passwords, code);
    };
    add("squid, http, right", false, {right}, 0);
    add("squid, http, right at the third try", false, {wrong, u"auch falsch"_s, right}, 0);
    add("squid, http, wrong, then cancelled", false, {wrong, QString()}, 3605);
    add("squid, http, cancelled", false, {QString()}, 3605);
    add("squid, https, right", true, {right}, 0);
    add("squid, https, right at the third try", true, {wrong, u"auch falsch"_s, right}, 0);
    add("squid, https, wrong, then cancelled", true, {wrong, QString()}, 3605);
    add("squid, https, cancelled", true, {QString()}, 3605);
}

void tst_exchange_proxies::aDigestProxyIsAnswered()
{
    QFETCH(bool, isTls);
    QFETCH(QStringList, passwords);
    QFETCH(int, code);
    VXExchangeMatrix matrix;
    QList<Credentials> answers;
    for (const QString& password : passwords)
        answers << Credentials{password.isEmpty() ? QString() : u"karin"_s, password};
    matrix.setAnswers(answers);
    mySquid = std::make_unique<VXSquidServer>();
    QVERIFY(start(*mySquid));
    choose(ProxyChoiceManual, QNetworkProxy::HttpProxy, mySquid->port());

    const Outcome outcome = matrix.run([&] { return get(originUrl(isTls)); });
    QVERIFY2(outcome.code == code, qPrintable(outcome.details));
    QCOMPARE(outcome.body == text, code == 0);
    // As many questions as answers, and each in the GUI thread.
    QCOMPARE(matrix.questions().size(), passwords.size());
    compare(outcome.code, matrix.questions().size());
    for (const VXScriptedUser::Question& question : matrix.questions()) {
        QCOMPARE(question.kind, VXScriptedUser::Kind::ProxyPassword);
        QVERIFY(question.wasAskedInGuiThread);
    }
    QTRY_VERIFY(mySquid->accessLog().contains(isTls ? "CONNECT origin.test" : "GET http://origin"));
    QTRY_COMPARE(myOrigin->records().size() > 0, code == 0); // nginx writes it after the answer
    // The password went out as a hash: the proxy knows the user by it.
    if (code == 0)
        QTRY_VERIFY(mySquid->accessLog().contains(" karin "));
}

void tst_exchange_proxies::aLocalHostGoesPastTheProxy_data()
{
    VXExchangeMatrix::addColumns();
    QTest::addColumn<QString>("host");

    VXExchangeMatrix::addRows("address", u"127.0.0.1"_s);
    VXExchangeMatrix::addRows("name", u"localhost"_s);
}

void tst_exchange_proxies::aLocalHostGoesPastTheProxy()
{
    QFETCH(QString, host);
    VXExchangeMatrix matrix;
    myTinyproxy = std::make_unique<VXTinyproxyServer>();
    QVERIFY(start(*myTinyproxy));
    choose(ProxyChoiceManual, QNetworkProxy::HttpProxy, myTinyproxy->port());

    QUrl url = matrix.asks() ? myOrigin->askingUrl(u"/a.bin"_s) : myOrigin->url(u"/a.bin"_s);
    url.setHost(host);
    const Outcome outcome = matrix.run([&] { return get(url); });
    QVERIFY2(outcome.code == 0, qPrintable(outcome.details));
    QCOMPARE(outcome.body, text);
    QVERIFY(matrix.wasAskedAsExpected());

    // The proxy tells its connections in order: the first one is that of a later exchange.
    QVERIFY(get(originUrl(false)).code == 0);
    QTRY_COMPARE(myTinyproxy->output().count("Connect (file descriptor"), 1);
}

void tst_exchange_proxies::theChoiceDecides_data()
{
    VXExchangeMatrix::addColumns();
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("isProxied");

    VXExchangeMatrix::addRows("none", 0, false);
    VXExchangeMatrix::addRows("system, without one", 1, false);
    VXExchangeMatrix::addRows("manual", 2, true);
}

void tst_exchange_proxies::theChoiceDecides()
{
    QFETCH(int, choice);
    QFETCH(bool, isProxied);
    VXExchangeMatrix matrix;
    myTinyproxy = std::make_unique<VXTinyproxyServer>();
    QVERIFY(start(*myTinyproxy));
    choose(static_cast<VXProxyChoiceEnum>(choice), QNetworkProxy::HttpProxy, myTinyproxy->port());

    // The kernel connects 0.0.0.0 with the loopback, but it does not count as a local host.
    QUrl url = matrix.asks() ? myOrigin->askingUrl(u"/a.bin"_s) : myOrigin->url(u"/a.bin"_s);
    url.setHost(u"0.0.0.0"_s);
    const Outcome outcome = matrix.run([&] { return get(url); });
    QVERIFY2(outcome.code == 0, qPrintable(outcome.details));
    QCOMPARE(outcome.body, text);
    QVERIFY(matrix.wasAskedAsExpected());
    // tinyproxy writes a request down before it connects to the origin.
    QCOMPARE(myTinyproxy->output().contains("GET http://0.0.0.0"), isProxied);
}

void tst_exchange_proxies::theSystemsProxyComesFromTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("isTls");

    QTest::newRow("http") << QByteArray("http_proxy") << false;
    QTest::newRow("https") << QByteArray("https_proxy") << true;
}

void tst_exchange_proxies::theSystemsProxyComesFromTheEnvironment()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, isTls);
    myTinyproxy = std::make_unique<VXTinyproxyServer>();
    myTinyproxy->setCredentials(u"karin"_s, u"geheim"_s);
    QVERIFY(start(*myTinyproxy));
    choose(ProxyChoiceSystem);
    VXNetworkSettings::instance()->saveSettings();

    // The variables are read once per process, hence a second one.
    qputenv(variable, "http://karin:geheim@127.0.0.1:" + QByteArray::number(myTinyproxy->port()));
    qputenv(urlVariable, originUrl(isTls).toEncoded());
    const QStringList lines = VXProbe::run(u"exchange"_s, std::chrono::minutes(2));
    qunsetenv(variable);
    QCOMPARE(lines, (QStringList{u"sys"_s, u"0"_s, QString::fromUtf8(text)}));
    QVERIFY(myTinyproxy->output().contains("origin.test"));
}

void tst_exchange_proxies::aDeadProxyHasItsCode_data()
{
    VXExchangeMatrix::addColumns();
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("code");

    const auto add = [](const char* name, QNetworkProxy::ProxyType type, const QString& scheme,
                        int code) {
        VXExchangeMatrix::addRowsForAllThreads(name, false, int(type), scheme, code);
    };
    add("HTTP, http", QNetworkProxy::HttpProxy, u"http"_s, 3501);
    add("HTTP, https", QNetworkProxy::HttpProxy, u"https"_s, 3599);
    add("caching, http", QNetworkProxy::HttpCachingProxy, u"http"_s, 3501);
    add("caching, https", QNetworkProxy::HttpCachingProxy, u"https"_s, 3603);
    add("SOCKS, http", QNetworkProxy::Socks5Proxy, u"http"_s, 3599);
    add("SOCKS, https", QNetworkProxy::Socks5Proxy, u"https"_s, 3599);
}

void tst_exchange_proxies::aDeadProxyHasItsCode()
{
    QFETCH(int, type);
    QFETCH(QString, scheme);
    QFETCH(int, code);
    VXExchangeMatrix matrix;
    choose(ProxyChoiceManual, static_cast<QNetworkProxy::ProxyType>(type), deadPort());
    const Outcome outcome = matrix.run([&] { return get(QUrl(scheme + u"://origin.test/"_s)); });
    QCOMPARE(outcome.code, code);
    QCOMPARE(outcome.status, 0);
    QVERIFY(matrix.wasAskedAsExpected());
}

void tst_exchange_proxies::anOriginOutOfReachIsAFailure_data()
{
    VXExchangeMatrix::addColumns();
    QTest::addColumn<bool>("isSocks");
    QTest::addColumn<bool>("isTls");
    QTest::addColumn<bool>("isKnown"); // to the proxy
    QTest::addColumn<int>("code");

    const auto add = [](const char* name, bool isSocks, bool isTls, bool isKnown, int code) {
        VXExchangeMatrix::addRowsForAllThreads(name, false, isSocks, isTls, isKnown, code);
    };
    add("tinyproxy, http, origin refuses", false, false, true, 3901);
    add("tinyproxy, https, origin refuses", false, true, true, 3599);
    add("microsocks, http, origin refuses", true, false, true, 3501);
    add("microsocks, https, origin refuses", true, true, true, 3501);
    add("tinyproxy, http, origin unknown", false, false, false, 3901);
    add("tinyproxy, https, origin unknown", false, true, false, 3599);
    add("microsocks, http, origin unknown", true, false, false, 3503);
    add("microsocks, https, origin unknown", true, true, false, 3503);
}

void tst_exchange_proxies::anOriginOutOfReachIsAFailure()
{
    QFETCH(bool, isSocks);
    QFETCH(bool, isTls);
    QFETCH(bool, isKnown);
    QFETCH(int, code);
    VXExchangeMatrix matrix;
    myTinyproxy = std::make_unique<VXTinyproxyServer>();
    myMicrosocks = std::make_unique<VXMicrosocksServer>();
    VXForeignServer& proxy = isSocks ? static_cast<VXForeignServer&>(*myMicrosocks) : *myTinyproxy;
    QVERIFY(start(proxy));
    choose(ProxyChoiceManual, isSocks ? QNetworkProxy::Socks5Proxy : QNetworkProxy::HttpProxy,
           proxy.port());
    QUrl url = originUrl(isTls);
    if (!isKnown)
        url.setHost(u"nowhere.invalid"_s);
    myOrigin->stop();
    const Outcome outcome = matrix.run([&] { return get(url); });
    QCOMPARE(outcome.code, code);
    compare(outcome.code, matrix.questions().size());
}

void tst_exchange_proxies::theDocumentHasNoOtherRows()
{
    QCOMPARE(VXReliabilityDocument::rows(u"Real proxies"_s).size(), 8 + 13 + 8);
}

VX_PROBE_TEST_MAIN(QCoreApplication, tst_exchange_proxies, {u"exchange"_s, exchange})

#include "tst_exchange_proxies.moc"
