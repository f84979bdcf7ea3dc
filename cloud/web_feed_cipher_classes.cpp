#include "cloud/web_feed_cipher_classes.h"

#include "cloud/base/atom.h"
#include "cloud/base/meta_class.h"
#include "cloud/crypto/cipher.h"
#include "cloud/io/news_reader.h"
#include "cloud/io/storable_object.h"
#include "cloud/net/web_client.h"
#include "cloud/net/web_credentials.h"

namespace Korvanta {

void registerWebFeedAndCipherClasses()
{
    // A class before the classes that name it as parent.
    using namespace Zyn;
    registerClass(Atom::metaClassRecord(), &Object::metaClass(), "Atom", &newAtom, nullptr, false);
    registerClass(AtomTable::metaClassRecord(), &Object::metaClass(), "AtomTable", &newAtomTable, nullptr, false);
    registerClass(NewsReader::metaClassRecord(), &Object::metaClass(), "NewsReader", &newNewsReader, nullptr, false);
    registerClass(XmlNewsReader::metaClassRecord(), &NewsReader::metaClass(), "XmlNewsReader", &newXmlNewsReader,
                  nullptr, false);
    registerClass(NewsItem::metaClassRecord(), &Object::metaClass(), "NewsItem", &newNewsItem, nullptr, false);
    registerClass(NewsFeed::metaClassRecord(), &NewsItem::metaClass(), "NewsFeed", &newNewsFeed, nullptr, false);
    registerClass(NewsLink::metaClassRecord(), &Object::metaClass(), "NewsLink", &newNewsLink, nullptr, false);
    registerClass(WebCredentials::metaClassRecord(), &Object::metaClass(), "WebCredentials", &newWebCredentials,
                  nullptr, false);
    registerClass(WebClientProtocol::metaClassRecord(), &Object::metaClass(), "WebClientProtocol", nullptr, nullptr,
                  false);
    registerClass(WebClient::metaClassRecord(), &Object::metaClass(), "WebClient", &newWebClient, nullptr, false);
    registerClass(SimpleFileClient::metaClassRecord(), &WebClient::metaClass(), "SimpleFileClient",
                  &newSimpleFileClient, nullptr, false);
    registerClass(Cipher::metaClassRecord(), &StorableObject::metaClass(), "Cipher", &newCipher, nullptr, false);
}

}  // namespace Korvanta
