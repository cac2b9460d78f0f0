#include <VXGUIWidgets/VXUrlSearchBar.h>

#include <VXCore/VXDirectoryConfig.h>

#include "VXTestMain.h"

#include <QtCore/QUrl>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

using namespace Qt::StringLiterals;

namespace {

QLineEdit* editOf(const VXUrlSearchBar& theBar)
{
    return theBar.findChild<QLineEdit*>(u"urlEdit"_s);
}

QLabel* lockOf(const VXUrlSearchBar& theBar)
{
    return theBar.findChild<QLabel*>(u"lockLabel"_s);
}

} // namespace

class tst_VXUrlSearchBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void theAddressIsShown();
    void userAndPasswordAreNotShown();
    void theAddressCannotBeChanged();
    void aLongAddressShowsItsHost();
    void theLockTellsOfTheEncryption_data();
    void theLockTellsOfTheEncryption();
    void thePictureFollowsTheEncryption();
    void anEmptyAddressShowsNothing();
};

void tst_VXUrlSearchBar::initTestCase()
{
    VXDirectoryConfig::instance()->setRoot(VXDirectoryConfig::Root::Icons,
                                           QStringLiteral(VX_SOURCE_DIR "/assets/icons"));
}

void tst_VXUrlSearchBar::theAddressIsShown()
{
    VXUrlSearchBar bar;
    QVERIFY(QMetaObject::invokeMethod(&bar, "urlHasChanged",
                                      Q_ARG(QUrl, QUrl(u"https://login.test/a?b=c"_s))));
    QCOMPARE(editOf(bar)->text(), u"https://login.test/a?b=c"_s);
}

void tst_VXUrlSearchBar::userAndPasswordAreNotShown()
{
    VXUrlSearchBar bar;
    bar.urlHasChanged(QUrl(u"https://anna:geheim@login.test/"_s));
    QCOMPARE(editOf(bar)->text(), u"https://login.test/"_s);
}

void tst_VXUrlSearchBar::theAddressCannotBeChanged()
{
    VXUrlSearchBar bar;
    bar.show();
    bar.urlHasChanged(QUrl(u"https://login.test/"_s));
    QTest::keyClicks(editOf(bar), u"evil"_s);
    QCOMPARE(editOf(bar)->text(), u"https://login.test/"_s);
    QVERIFY(editOf(bar)->isReadOnly());
}

void tst_VXUrlSearchBar::aLongAddressShowsItsHost()
{
    VXUrlSearchBar bar;
    bar.resize(200, 30);
    bar.show();
    bar.urlHasChanged(QUrl(u"https://login.test/"_s + QString(2000, u'a')));
    QCOMPARE(editOf(bar)->cursorPosition(), 0);
}

void tst_VXUrlSearchBar::theLockTellsOfTheEncryption_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("state");

    QTest::newRow("https") << u"https://login.test/"_s << u"Verschlüsselte Verbindung"_s;
    QTest::newRow("http") << u"http://login.test/"_s << u"Unverschlüsselte Verbindung"_s;
    QTest::newRow("pretends") << u"http://https.test/https:"_s << u"Unverschlüsselte Verbindung"_s;
}

void tst_VXUrlSearchBar::theLockTellsOfTheEncryption()
{
    QFETCH(QString, url);
    QFETCH(QString, state);

    VXUrlSearchBar bar;
    bar.urlHasChanged(QUrl(url));
    QCOMPARE(lockOf(bar)->toolTip(), state);
    QCOMPARE(lockOf(bar)->accessibleName(), state);
    QCOMPARE(editOf(bar)->accessibleName(), u"Adresse der Seite"_s);
    QCOMPARE(editOf(bar)->accessibleDescription(), state);
}

void tst_VXUrlSearchBar::thePictureFollowsTheEncryption()
{
    VXUrlSearchBar bar;
    bar.urlHasChanged(QUrl(u"https://login.test/"_s));
    const QImage closed = lockOf(bar)->pixmap(Qt::ReturnByValue).toImage();
    bar.urlHasChanged(QUrl(u"http://login.test/"_s));
    QVERIFY(!closed.isNull());
    QVERIFY(closed != lockOf(bar)->pixmap(Qt::ReturnByValue).toImage());
}

void tst_VXUrlSearchBar::anEmptyAddressShowsNothing()
{
    VXUrlSearchBar bar;
    bar.urlHasChanged(QUrl(u"https://login.test/"_s));
    bar.urlHasChanged(QUrl());
    QVERIFY(editOf(bar)->text().isEmpty());
    QCOMPARE(lockOf(bar)->toolTip(), u"Unverschlüsselte Verbindung"_s);
}

VX_TEST_MAIN(QApplication, tst_VXUrlSearchBar)

#include "tst_VXUrlSearchBar.moc"
