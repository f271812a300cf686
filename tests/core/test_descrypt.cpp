/*
 * Checks the DES helpers: how a key string of any length folds into an 8-byte DES key, that hex
 * encryption matches published DES vectors and decrypts back, how many hex digits a plaintext
 * yields, that malformed hex decrypts to nothing, and how the Russian and Chinese text wrappers
 * treat characters they cannot hold. Each _data function feeds rows to the runner of the same name
 * through QFETCH. The text round trips use the word key from RuntimeKeys, whose lengths the last
 * test pins.
 */
#include "descrypt.h"
#include "runtimekeys.h"

#include <QTest>

using namespace DESCrypt;

class TestDesCrypt : public QObject
{
    Q_OBJECT
private slots:
    void keyFolding_data();
    void keyFolding();
    void publishedVectors_data();
    void publishedVectors();
    void blockLengths_data();
    void blockLengths();
    void malformedHex_data();
    void malformedHex();
    void decryptCutsAtFirstZero();
    void wrongKeyGivesOtherText();
    void textRoundTrips_data();
    void textRoundTrips();
    void runtimeKeys();
};

// The rows pin the folding rule: byte i of the string is added, mod 256, into key byte (i+1) mod
// 8. In the sixteen-byte row, k[1] gets FF then 02 (0x101, kept as 01) and k[0] gets 01 then FF
// (0x100, kept as 00), giving 0001000000000000.
void TestDesCrypt::keyFolding_data()
{
    QTest::addColumn<QByteArray>("keyString");
    QTest::addColumn<QByteArray>("key");
    // An empty string adds nothing, so all eight key bytes stay zero.
    QTest::newRow("empty") << QByteArray() << QByteArray(8, '\0');
    QTest::newRow("first byte goes to k[1]") << QByteArray("\x05", 1)
                                             << QByteArray::fromHex("0005000000000000");
    QTest::newRow("eighth byte goes to k[0]") << QByteArray::fromHex("0102030405060708")
                                              << QByteArray::fromHex("0801020304050607");
    QTest::newRow("ninth byte adds into k[1]") << QByteArray::fromHex("010203040506070810")
                                               << QByteArray::fromHex("0811020304050607");
    QTest::newRow("sixteen bytes, two per key byte, mod 256")
            << QByteArray::fromHex("FF0000000000000102000000000000FF")
            << QByteArray::fromHex("0001000000000000");
}

void TestDesCrypt::keyFolding()
{
    QFETCH(QByteArray, keyString);
    QFETCH(QByteArray, key);
    QCOMPARE(MakeDesKey(keyString).toHex(), key.toHex());
}

// In the second row the two halves pair up byte for byte under the folding rule: 0x19+0x19 gives
// 0x32 in k[1], 0x36+0x37 gives 0x6D in k[5], and 0x07+0x07 gives 0x0E in k[0], which rebuilds
// 0E329232EA6D0D73.
void TestDesCrypt::publishedVectors_data()
{
    // Published DES vectors; each key string folds to the vector's key.
    QTest::addColumn<QByteArray>("keyString");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipherHex");
    // Key 133457799BBCDFF1: key bytes 1..7 then byte 0.
    QTest::newRow("133457799BBCDFF1 (8-byte string)")
            << QByteArray::fromHex("3457799BBCDFF113") << QByteArray::fromHex("0123456789ABCDEF")
            << QByteArray("85E813540F0AB405");
    // Key 0E329232EA6D0D73, each byte split into two halves that add up to it.
    QTest::newRow("0E329232EA6D0D73 (16-byte string)")
            << QByteArray::fromHex("1949197536063907" "194919753707" "3A07")
            << QByteArray::fromHex("8787878787878787") << QByteArray("0000000000000000");
    // Key 0123456789ABCDEF, "Now is the time for all ".
    QTest::newRow("0123456789ABCDEF, three blocks")
            << QByteArray::fromHex("23456789ABCDEF01") << QByteArray("Now is the time for all ")
            << QByteArray("3FA40E8A984D48156A271787AB8883F9893D51EC4B563B53");
}

// Each vector is checked both ways. Decryption is also fed lower-case digits, so the hex reader
// must accept either case, while EncryptHex must emit exactly the upper-case text of the vector.
void TestDesCrypt::publishedVectors()
{
    QFETCH(QByteArray, keyString);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipherHex);
    QCOMPARE(EncryptHex(plain, keyString), cipherHex);
    QCOMPARE(DecryptHex(cipherHex, keyString), plain);
    QCOMPARE(DecryptHex(cipherHex.toLower(), keyString), plain);
}

// Each 8-byte block becomes 16 hex digits. A partial block is filled out to a whole one, a
// plaintext that is already a multiple of 8 gets no extra block, and even empty input yields one
// block; so 9 bytes give 32 digits.
void TestDesCrypt::blockLengths_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<int>("digits");
    QTest::newRow("empty is one block") << QByteArray() << 16;
    QTest::newRow("7 bytes") << QByteArray("1234567") << 16;
    QTest::newRow("8 bytes, no extra block") << QByteArray("12345678") << 16;
    QTest::newRow("9 bytes") << QByteArray("123456789") << 32;
    QTest::newRow("high bytes") << QByteArray("\xff\x80\x01\xfe\xaa", 5) << 16;
}

void TestDesCrypt::blockLengths()
{
    QFETCH(QByteArray, plain);
    QFETCH(int, digits);
    // The key string includes bytes above 0x7F, so folding is exercised with high byte values as
    // well as ASCII.
    const QByteArray key("any key string \xe4\xb8\xad");
    const QByteArray hex = EncryptHex(plain, key);
    QCOMPARE(hex.size(), digits);
    // Any character outside 0-9 and A-F fails the row and prints the whole hex string.
    for (char c : hex)
        QVERIFY2((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'), hex.constData());
    QCOMPARE(DecryptHex(hex, key), plain);
}

// Every row must make DecryptHex return an empty array rather than partial text: empty input, a
// non-hex character anywhere, an inner space or a 0x prefix.
void TestDesCrypt::malformedHex_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not hex") << QByteArray("zz");
    QTest::newRow("bad second digit") << QByteArray("0G12345678ABCDEF");
    QTest::newRow("space") << QByteArray("85E8 13540F0AB405");
    QTest::newRow("prefix") << QByteArray("0x85E813540F0AB405");
    QTest::newRow("bad last single digit") << QByteArray("85E813540F0AB40Z");
}

void TestDesCrypt::malformedHex()
{
    QFETCH(QByteArray, hex);
    QVERIFY(DecryptHex(hex, "key").isEmpty());
}

// Decryption stops at the first zero byte, so text with an embedded NUL cannot round-trip: ab\0cd
// comes back as ab.
void TestDesCrypt::decryptCutsAtFirstZero()
{
    const QByteArray key("k");
    QCOMPARE(DecryptHex(EncryptHex(QByteArray("ab\0cd", 5), key), key), QByteArray("ab"));
    // A last single digit is read on its own; the result is a well-formed (garbage) block.
    QVERIFY(!DecryptHex("85E813540F0AB405A", "k").contains('\0'));
}

void TestDesCrypt::wrongKeyGivesOtherText()
{
    // Only inequality is asserted; what a wrong key decodes to is left open.
    const QByteArray hex = EncryptRussianText(QStringLiteral("молоко"), "right key");
    const QString other = DecryptRussianText(hex, "wrong key");
    QVERIFY(other != QStringLiteral("молоко"));
}

// On the Russian path, е followed by a combining diaeresis comes back as one precomposed ё, and
// characters it cannot hold (a Chinese character, a combining stress mark) come back as ?. The
// Chinese path keeps CJK punctuation and the dash but turns an emoji into a single ?.
void TestDesCrypt::textRoundTrips_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("back");
    QTest::newRow("russian") << true << QStringLiteral("Здравствуйте, ёлка!")
                             << QStringLiteral("Здравствуйте, ёлка!");
    QTest::newRow("russian, decomposed ё is precomposed")
            << true << QStringLiteral("е\u0308лка") << QStringLiteral("ёлка");
    QTest::newRow("russian with a Chinese character")
            << true << QStringLiteral("стол 桌") << QStringLiteral("стол ?");
    QTest::newRow("russian with a stress mark") << true << QStringLiteral("мо\u0301ре")
                                               << QStringLiteral("мо?ре");
    QTest::newRow("chinese") << false << QStringLiteral("您好！招呼与问候—对话1")
                             << QStringLiteral("您好！招呼与问候—对话1");
    QTest::newRow("chinese with an emoji") << false << QStringLiteral("好😀的")
                                           << QStringLiteral("好?的");
    QTest::newRow("empty") << false << QString() << QString();
}

void TestDesCrypt::textRoundTrips()
{
    QFETCH(bool, russian);
    QFETCH(QString, text);
    QFETCH(QString, back);
    // The same word key serves both the Russian and the Chinese path here.
    const QByteArray key = RuntimeKeys::wordTextKey();
    const QByteArray hex = russian ? EncryptRussianText(text, key) : EncryptChineseText(text, key);
    // For every row, empty text included, the ciphertext is whole 16-digit blocks.
    QCOMPARE(hex.size() % 16, 0);
    QCOMPARE(russian ? DecryptRussianText(hex, key) : DecryptChineseText(hex, key), back);
}

// Pins the key lengths, 32 bytes for the database password and 24 for each text key, and requires
// the two text keys to differ.
void TestDesCrypt::runtimeKeys()
{
    QCOMPARE(RuntimeKeys::databasePassword().size(), 32);
    QCOMPARE(RuntimeKeys::wordTextKey().size(), 24);
    QCOMPARE(RuntimeKeys::sentenceTextKey().size(), 24);
    QVERIFY(RuntimeKeys::wordTextKey() != RuntimeKeys::sentenceTextKey());
}

QTEST_GUILESS_MAIN(TestDesCrypt)
#include "test_descrypt.moc"
