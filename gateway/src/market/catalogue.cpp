/*
 * Holds fixed tables of cities, product categories with their items, and per-category keyword
 * lists, plus a generator that builds a synthetic market from them. Each table is a function-local
 * static built once and returned by reference, so the City, Category and Item pointers kept in
 * SeedSeller, SeedProduct and SeedBuyer stay valid for the life of the program. generateMarket
 * draws every value from one Rng started on a fixed seed, sellers first and then buyers. Its
 * output therefore depends on the exact order and number of draws: adding, removing or reordering
 * one draw, or editing a table, changes everything drawn after it.
 */
#include "market/catalogue.hpp"

#include "market/random.hpp"

#include <array>

namespace tessam::market {

// Order matters: generateMarket treats indices 0 to 11 as the Chinese cities and 12 to the end as
// the rest, and hubFor returns the first match, so Shenzhen is both the first "CN" entry and the
// fallback.
const std::vector<City>& cities() {
    static const std::vector<City> list = {
        {"Shenzhen", "CN", 22.5431, 114.0579},
        {"Guangzhou", "CN", 23.1291, 113.2644},
        {"Dongguan", "CN", 23.0207, 113.7518},
        {"Yiwu", "CN", 29.3069, 120.0751},
        {"Ningbo", "CN", 29.8683, 121.544},
        {"Suzhou", "CN", 31.2990, 120.5853},
        {"Shanghai", "CN", 31.2304, 121.4737},
        {"Xiamen", "CN", 24.4798, 118.0894},
        {"Qingdao", "CN", 36.0671, 120.3826},
        {"Foshan", "CN", 23.0215, 113.1214},
        {"Tianjin", "CN", 39.3434, 117.3616},
        {"Chengdu", "CN", 30.5728, 104.0668},
        {"Ho Chi Minh City", "VN", 10.8231, 106.6297},
        {"Hanoi", "VN", 21.0278, 105.8342},
        {"Bangkok", "TH", 13.7563, 100.5018},
        {"Kuala Lumpur", "MY", 3.139, 101.6869},
        {"Jakarta", "ID", -6.2088, 106.8456},
        {"Manila", "PH", 14.5995, 120.9842},
        {"Mumbai", "IN", 19.076, 72.8777},
        {"Chennai", "IN", 13.0827, 80.2707},
        {"Istanbul", "TR", 41.0082, 28.9784},
        {"Dubai", "AE", 25.2048, 55.2708},
        {"Riyadh", "SA", 24.7136, 46.6753},
        {"Hamburg", "DE", 53.5511, 9.9937},
        {"Milan", "IT", 45.4642, 9.19},
        {"Barcelona", "ES", 41.3874, 2.1686},
        {"Lyon", "FR", 45.764, 4.8357},
        {"Rotterdam", "NL", 51.9244, 4.4777},
        {"Warsaw", "PL", 52.2297, 21.0122},
        {"Birmingham", "GB", 52.4862, -1.8904},
        {"Los Angeles", "US", 34.0522, -118.2437},
        {"Chicago", "US", 41.8781, -87.6298},
        {"Houston", "US", 29.7604, -95.3698},
        {"Toronto", "CA", 43.6532, -79.3832},
        {"Monterrey", "MX", 25.6866, -100.3161},
        {"São Paulo", "BR", -23.5505, -46.6333},
        {"Buenos Aires", "AR", -34.6037, -58.3816},
        {"Lagos", "NG", 6.5244, 3.3792},
        {"Nairobi", "KE", -1.2921, 36.8219},
        {"Johannesburg", "ZA", -26.2041, 28.0473},
        {"Sydney", "AU", -33.8688, 151.2093},
        {"Osaka", "JP", 34.6937, 135.5023},
        {"Busan", "KR", 35.1796, 129.0756},
        {"Moscow", "RU", 55.7558, 37.6173},
        {"Almaty", "KZ", 43.222, 76.8512},
        {"Karachi", "PK", 24.8607, 67.0011},
        {"Dhaka", "BD", 23.8103, 90.4125},
        {"Cairo", "EG", 30.0444, 31.2357},
    };
    return list;
}

// A linear scan on the exact two-letter code. For example, "US" gives Los Angeles because it comes
// before Chicago and Houston, and a code with no entry falls back to the front of the list.
const City& hubFor(const std::string& iso2) {
    for (const auto& c : cities())
        if (iso2 == c.iso2) return c;
    return cities().front();
}

// Matches the Chinese category name exactly. Any other label, including the English name, gets the
// shared empty list.
const std::vector<const char*>& industryWords(std::string_view categoryZh) {
    struct Entry {
        const char* category;
        std::vector<const char*> words;
    };
    // Single Chinese characters are left out: a one-character word is no gram of a longer text.
    static const std::vector<Entry> table = {
        {"笔记本电脑", {"电脑", "笔记本", "computer", "notebook", "电子", "电子产品", "数码",
                        "electronics"}},
        {"手机配件", {"手机", "手机壳", "phone", "mobile", "数码", "电子", "electronics"}},
        {"蓝牙耳机", {"耳机", "蓝牙", "音响", "earphone", "earbud", "headphone", "bluetooth",
                      "audio", "电子", "electronics"}},
        {"LED照明", {"LED", "照明", "灯具", "灯泡", "灯珠", "light", "lamp", "bulb"}},
        {"太阳能板", {"太阳能", "光伏", "新能源", "solar", "photovoltaic", "PV"}},
        {"纺织服装", {"纺织", "纺织品", "服装", "服饰", "面料", "布料", "textile", "clothing",
                      "garment", "fabric", "fashion"}},
        {"鞋类", {"鞋子", "运动鞋", "跑鞋", "皮鞋", "shoe", "sneaker", "boot"}},
        {"家具", {"家居", "家居用品", "椅子", "沙发", "办公家具", "home goods", "chair", "sofa",
                  "table"}},
        {"包装材料", {"包装", "纸箱", "纸盒", "carton", "box", "packing"}},
        {"五金工具", {"五金", "工具", "机械", "机械设备", "电钻", "扳手", "hardware", "tool",
                      "machinery", "machine", "equipment", "drill", "wrench"}},
        {"厨房用品", {"厨房", "厨具", "锅具", "家居用品", "家电", "小家电", "kitchen", "cookware",
                      "home goods", "household", "appliance"}},
        {"美妆个护", {"美妆", "化妆品", "护肤", "个护", "面霜", "cosmetic", "skincare", "beauty"}},
        {"玩具", {"积木", "益智", "儿童", "母婴", "toy", "kid", "children"}},
        {"汽车配件", {"汽车", "汽配", "刹车", "auto", "car", "automotive", "vehicle", "brake"}},
        {"医疗用品", {"医疗", "医用", "口罩", "医药", "medical", "mask", "healthcare",
                      "hospital"}},
        {"塑料原料", {"塑料", "化工", "化工原料", "原料", "颗粒", "plastic", "chemical", "resin",
                      "polymer", "PP"}},
    };
    // Static so that the reference returned for an unknown label outlives the call.
    static const std::vector<const char*> none;
    for (const auto& e : table)
        if (categoryZh == e.category) return e.words;
    return none;
}

// Position in this list matters because generateMarket picks seller categories by index. Each item
// lists its Chinese and English names, base price, minimum order and lead days.
const std::vector<Category>& categories() {
    static const std::vector<Category> list = {
        {"笔记本电脑",
         "Laptops",
         {{"14寸轻薄笔记本电脑", "14-inch thin and light laptop", 2800, 50, 20},
          {"15.6寸商务笔记本电脑", "15.6-inch business laptop", 3500, 30, 25},
          {"游戏笔记本电脑 RTX显卡", "Gaming laptop with RTX graphics", 6800, 10, 30},
          {"教育用笔记本电脑 11.6寸", "11.6-inch education laptop", 1500, 100, 20}}},
        {"手机配件",
         "Phone accessories",
         {{"手机壳 硅胶防摔", "Silicone shockproof phone case", 6, 1000, 10},
          {"钢化玻璃手机膜", "Tempered glass screen protector", 2.5, 2000, 7},
          {"20W快充充电器 USB-C", "20W USB-C fast charger", 18, 500, 15},
          {"无线充电器 15W", "15W wireless charger", 35, 300, 15}}},
        {"蓝牙耳机",
         "Bluetooth earphones",
         {{"真无线蓝牙耳机 降噪", "True wireless noise cancelling earbuds", 85, 200, 20},
          {"头戴式蓝牙耳机", "Over-ear bluetooth headphones", 120, 100, 25},
          {"运动蓝牙耳机 挂耳式", "Sports ear-hook bluetooth earphones", 45, 300, 15}}},
        {"LED照明",
         "LED lighting",
         {{"LED灯泡 E27 9W", "9W E27 LED bulb", 3.8, 5000, 15},
          {"LED灯带 5米 RGB", "5m RGB LED strip light", 22, 500, 12},
          {"LED太阳能路灯 100W", "100W solar LED street light", 420, 50, 30},
          {"LED面板灯 600x600", "600x600 LED panel light", 65, 200, 20}}},
        {"太阳能板",
         "Solar panels",
         {{"单晶硅太阳能板 550W", "550W monocrystalline solar panel", 520, 100, 30},
          {"便携折叠太阳能板 100W", "100W portable foldable solar panel", 380, 50, 20},
          {"太阳能逆变器 5kW", "5kW solar inverter", 2600, 20, 35}}},
        {"纺织服装",
         "Apparel",
         {{"纯棉T恤 圆领", "Cotton crew neck T-shirt", 16, 500, 20},
          {"连帽卫衣 加绒", "Fleece hooded sweatshirt", 48, 300, 25},
          {"牛仔裤 男款直筒", "Men's straight leg jeans", 55, 300, 30},
          {"瑜伽裤 高腰", "High waist yoga pants", 28, 500, 20}}},
        {"鞋类",
         "Footwear",
         {{"运动跑鞋 透气", "Breathable running shoes", 78, 300, 30},
          {"帆布鞋 休闲", "Casual canvas shoes", 32, 500, 25},
          {"劳保安全鞋 钢头", "Steel toe safety shoes", 95, 200, 30}}},
        {"家具",
         "Furniture",
         {{"人体工学办公椅", "Ergonomic office chair", 260, 50, 30},
          {"实木餐桌 1.6米", "1.6m solid wood dining table", 1200, 10, 45},
          {"布艺沙发 三人位", "Three-seat fabric sofa", 1800, 10, 40},
          {"升降电脑桌", "Height adjustable standing desk", 680, 30, 35}}},
        {"包装材料",
         "Packaging",
         {{"瓦楞纸箱 五层", "Five-ply corrugated carton box", 2.2, 3000, 10},
          {"食品级塑料袋 自封", "Food grade zip lock bag", 0.15, 20000, 10},
          {"牛皮纸袋 手提", "Kraft paper shopping bag", 0.9, 5000, 12}}},
        {"五金工具",
         "Hardware tools",
         {{"电钻 锂电 20V", "20V cordless lithium drill", 180, 100, 25},
          {"不锈钢螺丝 M6", "M6 stainless steel screw", 0.08, 50000, 10},
          {"扳手套装 32件", "32-piece wrench set", 65, 200, 20}}},
        {"厨房用品",
         "Kitchenware",
         {{"不锈钢锅具套装", "Stainless steel cookware set", 210, 100, 30},
          {"硅胶厨具 套装", "Silicone kitchen utensil set", 25, 500, 20},
          {"陶瓷餐具 碗盘", "Ceramic dinnerware bowls and plates", 12, 1000, 25}}},
        {"美妆个护",
         "Beauty and personal care",
         {{"保湿面霜 50ml", "50ml moisturizing face cream", 15, 1000, 20},
          {"电动牙刷 声波", "Sonic electric toothbrush", 58, 300, 25},
          {"口红 哑光", "Matte lipstick", 8, 2000, 20}}},
        {"玩具",
         "Toys",
         {{"积木玩具 儿童益智", "Educational building blocks for kids", 45, 200, 25},
          {"毛绒玩具 熊", "Plush teddy bear", 18, 500, 20},
          {"遥控车 四驱", "4WD remote control car", 120, 100, 30}}},
        {"汽车配件",
         "Auto parts",
         {{"汽车刹车片 陶瓷", "Ceramic car brake pads", 55, 200, 20},
          {"汽车LED大灯 H4", "H4 car LED headlight", 60, 200, 15},
          {"行车记录仪 1080P", "1080P dash camera", 140, 100, 20}}},
        {"医疗用品",
         "Medical supplies",
         {{"一次性医用口罩", "Disposable medical face mask", 0.3, 50000, 10},
          {"丁腈手套 无粉", "Powder-free nitrile gloves", 0.45, 20000, 15},
          {"电子血压计", "Digital blood pressure monitor", 95, 200, 25}}},
        {"塑料原料",
         "Plastic raw materials",
         {{"聚丙烯颗粒 PP", "Polypropylene PP pellets", 9.5, 1000, 15},
          {"ABS塑料颗粒", "ABS plastic granules", 13, 1000, 15}}},
    };
    return list;
}

namespace {

// A fixed seed, so every call replays the same sequence of draws.
constexpr std::uint64_t kCatalogueSeed = 0x7e55a3c0ffeeULL;

// The head of a seller's name is chosen by seller number modulo 16, not drawn, so sellers 0, 16,
// 32 and 48 share "Hengda".
const std::array<const char*, 16> kNameHeads = {
    "Hengda", "Jinhua",  "Huayu",   "Longsheng", "Mingtai", "Xinyuan", "Dexin", "Ruifeng",
    "Tianyi", "Guangli", "Zhongke", "Baili",     "Yongxin", "Haitong", "Sanhe", "Kaida"};
const std::array<const char*, 6> kNameTails = {"Trading",    "Manufacturing", "Industrial",
                                               "Technology", "Supply",        "Import & Export"};
// These arrays are indexed with between(0, n) bounds written out by hand in generateMarket.
// Changing an array's length means changing its draw to match.
const std::array<const char*, 7> kCustomerTypes = {"strategic", "key",     "intent", "potential",
                                                   "new",       "dormant", "churned"};
const std::array<const char*, 4> kSizes = {"small", "medium", "large", "enterprise"};
const std::array<const char*, 3> kActivity = {"active", "high", "inactive"};

} // namespace

SeedMarket generateMarket() {
    Rng rng(kCatalogueSeed);
    const auto& cityList = cities();
    const auto& cats = categories();
    SeedMarket market;

    // Each seller draws, in order: the city-group test, the city, the name tail, the phone, trust,
    // and then per item a skip test and possibly four value draws.
    for (int s = 0; s < kSyntheticSellers; ++s) {
        // Most synthetic suppliers sit in Chinese manufacturing hubs, the rest around the world.
        const auto& city = rng.next() < 0.65
                               ? cityList[static_cast<std::size_t>(rng.between(0, 11))]
                               : cityList[static_cast<std::size_t>(
                                     rng.between(12, static_cast<int>(cityList.size()) - 1))];
        SeedSeller seller;
        seller.city = &city;
        // For example, seller 0 in Shenzhen with tail draw 0 becomes "Hengda Trading Shenzhen".
        seller.name = std::string(kNameHeads[static_cast<std::size_t>(s) % kNameHeads.size()]) +
                      " " + kNameTails[static_cast<std::size_t>(rng.between(0, 5))] + " " +
                      city.name;
        // Seller numbers start the agent numbering at 100, so seller 0 is "Agent 100".
        seller.contactName = "Agent " + std::to_string(100 + s);
        // The suffix ranges from 10000000 to 18999999, so it is always eight digits after "+86
        // 138".
        seller.phone = "+86 138" + std::to_string(10000000 + rng.between(0, 8999999));
        seller.email = "sales" + std::to_string(s) + "@supplier" + std::to_string(s) + ".example";
        seller.wechat = "tessam_sup_" + std::to_string(s);
        // Trust lies between 55 and 96.
        seller.trust = rng.between(55, 96);

        // Each seller covers two categories, with most items of each.
        for (int c = 0; c < 2; ++c) {
            // The first category is s*7 mod 16 and the second is five further on. Because 5 is not
            // a multiple of 16, a seller's two categories always differ. For example, seller 0
            // gets indices 0 and 5, and seller 2 gets 14 and 3 (19 mod 16).
            const auto& cat =
                cats[static_cast<std::size_t>((s * 7 + c * 5) % static_cast<int>(cats.size()))];
            for (const auto& item : cat.items) {
                // Roughly a quarter of items are skipped. A skipped item consumes only this one
                // draw. A seller may end up with no products from a category, or none at all.
                if (rng.next() < 0.25) continue;
                SeedProduct p;
                p.item = &item;
                p.category = &cat;
                // The factor spans 0.8 to 1.25. For example, a 2800 base with a draw of 0.5 gives
                // a factor of 1.025 and a priceMin of 2870.
                const double factor = 0.8 + 0.45 * rng.next();
                p.priceMin = item.basePrice * factor;
                // The maximum is 8% to 28% above the minimum, so priceMax is always greater than
                // priceMin for a positive base price.
                p.priceMax = p.priceMin * (1.08 + 0.2 * rng.next());
                // Scales the item's minimum order by 0.5 to 1.5 and truncates. For example, 50
                // with a draw of 0.3 gives 40. The smallest table minimum is 10, so the result is
                // at least 5.
                p.moq = static_cast<std::int64_t>(item.moq * (0.5 + rng.next()));
                // Shifts lead time by -5 to +10 days. The shortest table value is 7, so the result
                // stays at least 2.
                p.leadDays = item.leadDays + rng.between(-5, 10);
                p.stock = rng.between(1000, 200000);
                seller.products.push_back(p);
            }
        }
        market.sellers.push_back(std::move(seller));
    }

    // Buyers are drawn only after every seller, so any change to seller drawing shifts all buyers
    // too.
    for (int b = 0; b < kSyntheticBuyers; ++b) {
        const auto& city = cityList[static_cast<std::size_t>(
            rng.between(0, static_cast<int>(cityList.size()) - 1))];
        const auto& cat =
            cats[static_cast<std::size_t>(rng.between(0, static_cast<int>(cats.size()) - 1))];
        SeedBuyer buyer;
        buyer.city = &city;
        buyer.category = &cat;
        // For example, the first buyer placed in China is named "Buyer CN-1000"; the number
        // follows the buyer's position, not the country.
        buyer.name = std::string("Buyer ") + city.iso2 + "-" + std::to_string(1000 + b);
        // Spread buyers around the city centre so that the map does not stack them.
        buyer.lat = city.lat + (rng.next() - 0.5) * 0.2;
        buyer.lng = city.lng + (rng.next() - 0.5) * 0.2;
        buyer.customerType = kCustomerTypes[static_cast<std::size_t>(rng.between(0, 6))];
        buyer.companySize = kSizes[static_cast<std::size_t>(rng.between(0, 3))];
        buyer.activityLevel = kActivity[static_cast<std::size_t>(rng.between(0, 2))];
        market.buyers.push_back(std::move(buyer));
    }
    // Returned by value; the pointers inside it point into the static tables above, not into the
    // result.
    return market;
}

} // namespace tessam::market
