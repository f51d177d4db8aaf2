<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>TByteModel</name>
    <message>
        <source>address %1: %2</source>
        <translation>アドレス %1: %2</translation>
    </message>
</context>
<context>
    <name>TSourceView</name>
    <message>
        <source>Open or drop a picture or a memory file</source>
        <translation>画像かメモリファイルを開くか、ここにドロップしてください</translation>
    </message>
</context>
<context>
    <name>TStudioWindow</name>
    <message>
        <source>C array</source>
        <translation>C 配列</translation>
    </message>
    <message>
        <source>C style</source>
        <translation>C のスタイル</translation>
    </message>
    <message>
        <source>Plain C</source>
        <translation>標準の C</translation>
    </message>
    <message>
        <source>Arduino (PROGMEM)</source>
        <translation>Arduino (PROGMEM)</translation>
    </message>
    <message>
        <source>LVGL image</source>
        <translation>LVGL 画像</translation>
    </message>
    <message>
        <source>C styl&amp;e:</source>
        <translation>C のスタイル(&amp;E):</translation>
    </message>
    <message>
        <source>The style's own</source>
        <translation>スタイルの既定</translation>
    </message>
    <message>
        <source>C element type</source>
        <translation>C の要素型</translation>
    </message>
    <message>
        <source>Element type:</source>
        <translation>要素型:</translation>
    </message>
    <message>
        <source>C array name</source>
        <translation>C 配列の名前</translation>
    </message>
    <message>
        <source>from the file's name</source>
        <translation>ファイル名から</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名前:</translation>
    </message>
    <message>
        <source>In flash (PROGMEM)</source>
        <translation>フラッシュに置く (PROGMEM)</translation>
    </message>
    <message>
        <source>PROGMEM</source>
        <translation>PROGMEM</translation>
    </message>
    <message>
        <source>Values a line</source>
        <translation>1 行の値の数</translation>
    </message>
    <message>
        <source>Values a line:</source>
        <translation>1 行の値の数:</translation>
    </message>
    <message>
        <source>Te&amp;xt</source>
        <translation>テキスト(&amp;X)</translation>
    </message>
    <message>
        <source>Draw a text as ink, as oled2coe --text does; the ink rule&apos;s threshold judges the glyphs&apos; coverage</source>
        <translation>oled2coe --text と同じくテキストをインクとして描きます。インク規則のしきい値がグリフの被覆率を判定します</translation>
    </message>
    <message>
        <source>Text, one line per line of the panel</source>
        <translation>テキスト（1 行がパネルの 1 行）</translation>
    </message>
    <message>
        <source>Font name or file</source>
        <translation>フォント名またはファイル</translation>
    </message>
    <message>
        <source>sans-serif</source>
        <translation>sans-serif</translation>
    </message>
    <message>
        <source>Choose a font file</source>
        <translation>フォントファイルの選択</translation>
    </message>
    <message>
        <source>Fonts (*.ttf *.otf *.ttc *.pcf *.pcf.gz *.bdf *.woff *.woff2);;All files (*)</source>
        <translation>フォント (*.ttf *.otf *.ttc *.pcf *.pcf.gz *.bdf *.woff *.woff2);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>&amp;Font:</source>
        <translation>フォント(&amp;F):</translation>
    </message>
    <message>
        <source>Font size in pixels</source>
        <translation>フォントサイズ（画素）</translation>
    </message>
    <message>
        <source>Fill the height</source>
        <translation>高さいっぱい</translation>
    </message>
    <message>
        <source> px</source>
        <translation> px</translation>
    </message>
    <message>
        <source>Si&amp;ze:</source>
        <translation>サイズ(&amp;Z):</translation>
    </message>
    <message>
        <source>Alignment</source>
        <translation>揃え</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>左</translation>
    </message>
    <message>
        <source>Centre</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>右</translation>
    </message>
    <message>
        <source>Ali&amp;gn:</source>
        <translation>揃え(&amp;G):</translation>
    </message>
    <message>
        <source>Line spacing in pixels</source>
        <translation>行送り（画素）</translation>
    </message>
    <message>
        <source>The font&apos;s</source>
        <translation>フォントの値</translation>
    </message>
    <message>
        <source>Line &amp;spacing:</source>
        <translation>行送り(&amp;S):</translation>
    </message>
    <message>
        <source>Text X</source>
        <translation>テキスト X</translation>
    </message>
    <message>
        <source>Text Y</source>
        <translation>テキスト Y</translation>
    </message>
    <message>
        <source>A&amp;t:</source>
        <translation>位置(&amp;T):</translation>
    </message>
    <message>
        <source>O&amp;ver the picture (else the text alone)</source>
        <translation>画像に重ねる(&amp;V)（外すとテキストのみ）</translation>
    </message>
    <message>
        <source>Text over the picture</source>
        <translation>画像に重ねたテキスト</translation>
    </message>
    <message>
        <source>No installed font has the character %1</source>
        <translation>文字 %1 を持つフォントがインストールされていません</translation>
    </message>
    <message>
        <source>OLED Studio</source>
        <translation>OLED スタジオ</translation>
    </message>
    <message>
        <source>Save memory file</source>
        <translation>メモリファイルの保存</translation>
    </message>
    <message>
        <source>Memory files (*.coe *.mif *.mem *.hex *.bin *.h);;All files (*)</source>
        <translation>メモリファイル (*.coe *.mif *.mem *.hex *.bin *.h);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Panel and memory</source>
        <translation>パネルとメモリ</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Panel size</source>
        <translation>パネルの大きさ</translation>
    </message>
    <message>
        <source>Panel width</source>
        <translation>パネルの幅</translation>
    </message>
    <message>
        <source>Panel height</source>
        <translation>パネルの高さ</translation>
    </message>
    <message>
        <source>&amp;Size:</source>
        <translation>大きさ(&amp;S):</translation>
    </message>
    <message>
        <source>Cus&amp;tom:</source>
        <translation>カスタム(&amp;T):</translation>
    </message>
    <message>
        <source>A1 C8 (most example inits)</source>
        <translation>A1 C8 (多くの初期化例)</translation>
    </message>
    <message>
        <source>A0 C0 (reset state)</source>
        <translation>A0 C0 (リセット状態)</translation>
    </message>
    <message>
        <source>A0 C8</source>
        <translation>A0 C8</translation>
    </message>
    <message>
        <source>A1 C0</source>
        <translation>A1 C0</translation>
    </message>
    <message>
        <source>Controller init sequence</source>
        <translation>コントローラーの初期化シーケンス</translation>
    </message>
    <message>
        <source>Segment remap and COM scan direction of the controller&apos;s init; sets the turn and mirror that show the picture upright</source>
        <translation>コントローラー初期化のセグメントリマップと COM スキャン方向。画像が正しい向きに映る回転と左右反転を設定します</translation>
    </message>
    <message>
        <source>&amp;Init:</source>
        <translation>初期化(&amp;I):</translation>
    </message>
    <message>
        <source>Turn</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>0°</source>
        <translation>0°</translation>
    </message>
    <message>
        <source>180°</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>&amp;Mirror</source>
        <translation>左右反転(&amp;M)</translation>
    </message>
    <message>
        <source>Mirror left to right</source>
        <translation>左右反転</translation>
    </message>
    <message>
        <source>T&amp;urn:</source>
        <translation>回転(&amp;U):</translation>
    </message>
    <message>
        <source>Memory layout</source>
        <translation>メモリの並び</translation>
    </message>
    <message>
        <source>Pages (8-row bands)</source>
        <translation>ページ (8 行の帯)</translation>
    </message>
    <message>
        <source>Rows</source>
        <translation>行</translation>
    </message>
    <message>
        <source>&amp;Layout:</source>
        <translation>並び(&amp;L):</translation>
    </message>
    <message>
        <source>Bit order</source>
        <translation>ビット順</translation>
    </message>
    <message>
        <source>First pixel in bit 0 (LSB)</source>
        <translation>最初の画素をビット 0 に (LSB)</translation>
    </message>
    <message>
        <source>First pixel in bit 7 (MSB)</source>
        <translation>最初の画素をビット 7 に (MSB)</translation>
    </message>
    <message>
        <source>&amp;Bit order:</source>
        <translation>ビット順(&amp;B):</translation>
    </message>
    <message>
        <source>Memory format</source>
        <translation>メモリ形式</translation>
    </message>
    <message>
        <source>COE</source>
        <translation>COE</translation>
    </message>
    <message>
        <source>MIF</source>
        <translation>MIF</translation>
    </message>
    <message>
        <source>$readmemh (.mem)</source>
        <translation>$readmemh (.mem)</translation>
    </message>
    <message>
        <source>Intel HEX</source>
        <translation>インテル HEX</translation>
    </message>
    <message>
        <source>Raw bytes (.bin)</source>
        <translation>バイナリ (.bin)</translation>
    </message>
    <message>
        <source>C header</source>
        <translation>C ヘッダー</translation>
    </message>
    <message>
        <source>XBM bitmap</source>
        <translation>XBM ビットマップ</translation>
    </message>
    <message>
        <source>Ink</source>
        <translation>インク</translation>
    </message>
    <message>
        <source>Ink rule</source>
        <translation>インクの規則</translation>
    </message>
    <message>
        <source>Window&apos;s rule (only pure white is blank)</source>
        <translation>ウィンドウの規則 (純白のみ空白)</translation>
    </message>
    <message>
        <source>Brightness threshold</source>
        <translation>明るさのしきい値</translation>
    </message>
    <message>
        <source>&amp;Rule:</source>
        <translation>規則(&amp;R):</translation>
    </message>
    <message>
        <source>Threshold slider</source>
        <translation>しきい値スライダー</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>しきい値</translation>
    </message>
    <message>
        <source>T&amp;hreshold:</source>
        <translation>しきい値(&amp;H):</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Floyd–Steinberg</source>
        <translation>Floyd–Steinberg</translation>
    </message>
    <message>
        <source>Atkinson</source>
        <translation>Atkinson</translation>
    </message>
    <message>
        <source>Ordered (8×8 Bayer)</source>
        <translation>組織的 (8×8 Bayer)</translation>
    </message>
    <message>
        <source>&amp;Dither:</source>
        <translation>ディザ(&amp;D):</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黒</translation>
    </message>
    <message>
        <source>What transparency, and beyond the edges under a threshold or dither, is composited onto</source>
        <translation>透明部分 (しきい値やディザでは画像の外側も) を合成する色</translation>
    </message>
    <message>
        <source>Bac&amp;kground:</source>
        <translation>背景(&amp;K):</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>Placement and frames</source>
        <translation>配置とフレーム</translation>
    </message>
    <message>
        <source>Offset X</source>
        <translation>オフセット X</translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation>オフセット Y</translation>
    </message>
    <message>
        <source>&amp;Offset:</source>
        <translation>オフセット(&amp;O):</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>合わせる</translation>
    </message>
    <message>
        <source>All frames into one memory</source>
        <translation>全フレームを一つのメモリに</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Panel colour</source>
        <translation>パネルの色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>青</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄</translation>
    </message>
    <message>
        <source>Other…</source>
        <translation>その他…</translation>
    </message>
    <message>
        <source>&amp;Colour:</source>
        <translation>色(&amp;C):</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>拡大率</translation>
    </message>
    <message>
        <source>Pixel gap</source>
        <translation>画素の間隔</translation>
    </message>
    <message>
        <source>gap</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>&amp;Zoom:</source>
        <translation>拡大(&amp;Z):</translation>
    </message>
    <message>
        <source>Show the memory as</source>
        <translation>メモリの表示</translation>
    </message>
    <message>
        <source>Scan order (as --preview-png)</source>
        <translation>スキャン順 (--preview-png と同じ)</translation>
    </message>
    <message>
        <source>Module with A1 C8</source>
        <translation>A1 C8 のモジュール</translation>
    </message>
    <message>
        <source>Module with A0 C0</source>
        <translation>A0 C0 のモジュール</translation>
    </message>
    <message>
        <source>Module with A0 C8</source>
        <translation>A0 C8 のモジュール</translation>
    </message>
    <message>
        <source>Module with A1 C0</source>
        <translation>A1 C0 のモジュール</translation>
    </message>
    <message>
        <source>What a module driven with this init sequence shows of the memory</source>
        <translation>この初期化シーケンスで動かしたモジュールにメモリがどう映るか</translation>
    </message>
    <message>
        <source>Panel preview</source>
        <translation>パネルのプレビュー</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Hovered pixel</source>
        <translation>ポインターの下の画素</translation>
    </message>
    <message>
        <source>Source picture; drag or use the arrow keys to move it</source>
        <translation>元の画像。ドラッグか矢印キーで動かせます</translation>
    </message>
    <message>
        <source>Frames</source>
        <translation>フレーム</translation>
    </message>
    <message>
        <source>Memory bytes by address</source>
        <translation>アドレス順のメモリのバイト</translation>
    </message>
    <message>
        <source>Equivalent oled2coe command line</source>
        <translation>同じ結果になる oled2coe のコマンドライン</translation>
    </message>
    <message>
        <source>Cop&amp;y command</source>
        <translation>コマンドをコピー(&amp;Y)</translation>
    </message>
    <message>
        <source>Copy the command line</source>
        <translation>コマンドラインをコピー</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Command:</source>
        <translation>コマンド:</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;Open…</source>
        <translation>開く(&amp;O)…</translation>
    </message>
    <message>
        <source>Open &amp;Recent</source>
        <translation>最近使ったファイル(&amp;R)</translation>
    </message>
    <message>
        <source>Save &amp;As…</source>
        <translation>名前を付けて保存(&amp;A)…</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>終了(&amp;Q)</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>Copy as &amp;C Array</source>
        <translation>C の配列としてコピー(&amp;C)</translation>
    </message>
    <message>
        <source>Copy the oled2coe Co&amp;mmand Line</source>
        <translation>oled2coe のコマンドラインをコピー(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Manual</source>
        <translation>マニュアル(&amp;M)</translation>
    </message>
    <message>
        <source>&amp;About OLED Studio</source>
        <translation>OLED スタジオについて(&amp;A)</translation>
    </message>
    <message>
        <source>About OLED Studio</source>
        <translation>OLED スタジオについて</translation>
    </message>
    <message>
        <source>No help viewer: see man oledcoe-studio</source>
        <translation>ヘルプビューアがありません: man oledcoe-studio を見てください</translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;b&gt;OLED Studio&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;Pictures, text and fonts into the memory of monochrome, grey and colour panels, adjusted live beside the panel as it lights. Every export is what oled2coe writes with the command line it shows.&lt;/p&gt;&lt;p&gt;Free software under the MIT licence.&lt;/p&gt;</source>
        <translation>&lt;p&gt;&lt;b&gt;OLED スタジオ&lt;/b&gt; %1&lt;/p&gt;&lt;p&gt;画像・テキスト・フォントを、モノクロ・グレー・カラーパネルのメモリに変換します。パネルの点灯の様子を見ながら設定を調整できます。書き出すファイルは、表示されるコマンドラインで oled2coe が書くものと同じです。&lt;/p&gt;&lt;p&gt;MIT ライセンスのフリーソフトウェアです。&lt;/p&gt;</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>Zoom &amp;In</source>
        <translation>拡大(&amp;I)</translation>
    </message>
    <message>
        <source>Zoom &amp;Out</source>
        <translation>縮小(&amp;O)</translation>
    </message>
    <message>
        <source>&amp;Move the Picture</source>
        <translation>画像を動かす(&amp;M)</translation>
    </message>
    <message>
        <source>The memory holds %1 bytes, not whole frames of %2 bytes for this panel and layout</source>
        <translation>メモリは %1 バイトで、このパネルと並びの %2 バイトのフレームで割り切れません</translation>
    </message>
    <message numerus="yes">
        <source>%n grey pixel(s) count as ink; a threshold of 128 judges by brightness</source>
        <translation>
            <numerusform>灰色の画素 %n 個がインクになります。しきい値 128 なら明るさで判定します</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n transparent pixel(s) composited onto black</source>
        <translation>
            <numerusform>透明な画素 %n 個を黒に合成しました</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n transparent pixel(s) composited onto white</source>
        <translation>
            <numerusform>透明な画素 %n 個を白に合成しました</numerusform>
        </translation>
    </message>
    <message>
        <source>The picture is larger than the %1×%2 panel and is cropped; Fit scales it to fit</source>
        <translation>画像は %1×%2 のパネルより大きいので切り取られます。「合わせる」で縮小できます</translation>
    </message>
    <message>
        <source>The picture does not fill the %1×%2 panel and is padded with ink; Fit scales it to fit</source>
        <translation>画像は %1×%2 のパネルに足りず、残りはインクで埋まります。「合わせる」で拡大できます</translation>
    </message>
    <message>
        <source>Frame %1</source>
        <translation>フレーム %1</translation>
    </message>
    <message>
        <source>Pixel (%1, %2): address 0x%3, byte 0x%4, bit %5</source>
        <translation>画素 (%1, %2): アドレス 0x%3、バイト 0x%4、ビット %5</translation>
    </message>
    <message>
        <source>Pixel (%1, %2): address 0x%3, bytes %4</source>
        <translation>画素 (%1, %2): アドレス 0x%3、バイト %4</translation>
    </message>
    <message>
        <source>Opened %1</source>
        <translation>%1 を開きました</translation>
    </message>
    <message>
        <source>Open pictures or a memory file</source>
        <translation>画像かメモリファイルを開く</translation>
    </message>
    <message>
        <source>Pictures and memory files (*.bmp *.ico *.emf *.wmf *.png *.jpg *.jpeg *.gif *.coe *.mif *.mem *.hex *.bin *.h);;All files (*)</source>
        <translation>画像とメモリファイル (*.bmp *.ico *.emf *.wmf *.png *.jpg *.jpeg *.gif *.coe *.mif *.mem *.hex *.bin *.h);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>Saved %1</source>
        <translation>%1 に保存しました</translation>
    </message>
    <message>
        <source>Copied the memory as a C array</source>
        <translation>メモリを C の配列としてコピーしました</translation>
    </message>
    <message>
        <source>Copied the command line</source>
        <translation>コマンドラインをコピーしました</translation>
    </message>
    <message>
        <source>%1 — OLED Studio</source>
        <translation>%1 — OLED スタジオ</translation>
    </message>
    <message>
        <source>Form&amp;at:</source>
        <translation>形式(&amp;A):</translation>
    </message>
    <message>
        <source>I&amp;nvert ink and blank</source>
        <translation>インクと空白を反転(&amp;N)</translation>
    </message>
    <message>
        <source>Keep the offset for the ne&amp;xt picture</source>
        <translation>次の画像でもオフセットを保つ(&amp;X)</translation>
    </message>
    <message>
        <source>Keep offset</source>
        <translation>オフセットを保つ</translation>
    </message>
    <message>
        <source>Fit the whole &amp;picture into the panel</source>
        <translation>画像全体をパネルに合わせる(&amp;P)</translation>
    </message>
    <message>
        <source>&amp;Join all frames into one memory</source>
        <translation>全フレームを一つのメモリに(&amp;J)</translation>
    </message>
    <message>
        <source>Vie&amp;w as:</source>
        <translation>表示(&amp;W):</translation>
    </message>
    <message>
        <source>Open a picture to see the oled2coe command line of these settings</source>
        <translation>画像を開くと、この設定の oled2coe コマンドラインが表示されます</translation>
    </message>
    <message>
        <source>oled2coe writes a later frame of a GIF only with all its frames: join them into one memory for a command line</source>
        <translation>oled2coe は GIF の 2 枚目以降のフレームを全フレームと一緒にしか書き出しません。コマンドラインには全フレームを一つのメモリにしてください</translation>
    </message>
    <message>
        <source>&amp;Fit to Window</source>
        <translation>ウィンドウに合わせる(&amp;F)</translation>
    </message>
    <message>
        <source>Drag or use the arrow keys to move the picture under the panel&apos;s frame; the wheel or + - 0 zoom the view, Ctrl with a drag or the arrows pans it</source>
        <translation>ドラッグか矢印キーでパネルの枠の下の画像を動かします。ホイールか + - 0 で表示を拡大縮小し、Ctrl を押しながらドラッグか矢印キーで表示を移動します</translation>
    </message>
    <message>
        <source>None (the options below)</source>
        <translation>なし (以下の設定のまま)</translation>
    </message>
    <message>
        <source>Controller or library preset</source>
        <translation>コントローラーまたはライブラリのプリセット</translation>
    </message>
    <message>
        <source>Sets the panel, packing and format the controller or library takes, as oled2coe --preset does</source>
        <translation>oled2coe --preset と同じく、コントローラーやライブラリが受け取るパネル、詰め方、形式を設定します</translation>
    </message>
    <message>
        <source>Preset:</source>
        <translation>プリセット:</translation>
    </message>
    <message>
        <source>90°</source>
        <translation>90°</translation>
    </message>
    <message>
        <source>270°</source>
        <translation>270°</translation>
    </message>
    <message>
        <source>Pixel format</source>
        <translation>画素形式</translation>
    </message>
    <message>
        <source>Mono (1 bit)</source>
        <translation>モノクロ (1 ビット)</translation>
    </message>
    <message>
        <source>Grey, 2 bits</source>
        <translation>グレー 2 ビット</translation>
    </message>
    <message>
        <source>Grey, 4 bits</source>
        <translation>グレー 4 ビット</translation>
    </message>
    <message>
        <source>Grey, 8 bits</source>
        <translation>グレー 8 ビット</translation>
    </message>
    <message>
        <source>RGB 3-3-2</source>
        <translation>RGB 3-3-2</translation>
    </message>
    <message>
        <source>RGB 5-6-5</source>
        <translation>RGB 5-6-5</translation>
    </message>
    <message>
        <source>RGB 8-8-8</source>
        <translation>RGB 8-8-8</translation>
    </message>
    <message>
        <source>BGR 5-6-5</source>
        <translation>BGR 5-6-5</translation>
    </message>
    <message>
        <source>BGR 8-8-8</source>
        <translation>BGR 8-8-8</translation>
    </message>
    <message>
        <source>Pixel:</source>
        <translation>画素:</translation>
    </message>
    <message>
        <source>Byte order of a 16- or 24-bit pixel</source>
        <translation>16 / 24 ビット画素のバイト順</translation>
    </message>
    <message>
        <source>High byte first (big-endian)</source>
        <translation>上位バイトが先 (ビッグエンディアン)</translation>
    </message>
    <message>
        <source>Low byte first (little-endian)</source>
        <translation>下位バイトが先 (リトルエンディアン)</translation>
    </message>
    <message>
        <source>Byte order:</source>
        <translation>バイト順:</translation>
    </message>
    <message>
        <source>With each frame's time</source>
        <translation>各フレームの表示時間も</translation>
    </message>
    <message>
        <source>Frame times in the memory file</source>
        <translation>メモリファイルにフレームの表示時間</translation>
    </message>
    <message>
        <source>An animation's frame times beside its frames, as oled2coe --delays writes them</source>
        <translation>oled2coe --delays と同じく、アニメーションの各フレームの表示時間をフレームと一緒に書き出します</translation>
    </message>
    <message>
        <source>Save the settings</source>
        <translation>設定の保存</translation>
    </message>
    <message>
        <source>My settings</source>
        <translation>自分の設定</translation>
    </message>
    <message>
        <source>Settings saved under a name</source>
        <translation>名前を付けて保存した設定</translation>
    </message>
    <message>
        <source>None saved yet</source>
        <translation>まだ保存していません</translation>
    </message>
    <message>
        <source>Save…</source>
        <translation>保存…</translation>
    </message>
    <message>
        <source>Save the settings under a name</source>
        <translation>設定に名前を付けて保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Delete the saved settings chosen</source>
        <translation>選んだ保存済みの設定を削除</translation>
    </message>
    <message>
        <source>Sa&amp;ved:</source>
        <translation>保存済み(&amp;V):</translation>
    </message>
    <message>
        <source>Saved the settings as %1</source>
        <translation>設定を %1 として保存しました</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>元に戻す(&amp;U)</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>やり直す(&amp;R)</translation>
    </message>
    <message>
        <source>Previous frame</source>
        <translation>前のフレーム</translation>
    </message>
    <message>
        <source>Previous frame (Ctrl+Page Up)</source>
        <translation>前のフレーム (Ctrl+Page Up)</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>再生</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Play the animation</source>
        <translation>アニメーションを再生</translation>
    </message>
    <message>
        <source>Play the animation at its frames&apos; times (Ctrl+P)</source>
        <translation>各フレームの表示時間でアニメーションを再生します (Ctrl+P)</translation>
    </message>
    <message>
        <source>Next frame</source>
        <translation>次のフレーム</translation>
    </message>
    <message>
        <source>Next frame (Ctrl+Page Down)</source>
        <translation>次のフレーム (Ctrl+Page Down)</translation>
    </message>
    <message>
        <source>&amp;Play or Pause the Animation</source>
        <translation>アニメーションの再生/一時停止(&amp;P)</translation>
    </message>
    <message>
        <source>Ne&amp;xt Frame</source>
        <translation>次のフレーム(&amp;X)</translation>
    </message>
    <message>
        <source>Pre&amp;vious Frame</source>
        <translation>前のフレーム(&amp;V)</translation>
    </message>
    <message>
        <source>Loading %1…</source>
        <translation>%1 を読み込み中…</translation>
    </message>
    <message>
        <source>Largest picture in pixels</source>
        <translation>画像の最大画素数</translation>
    </message>
    <message>
        <source> pixels</source>
        <translation> 画素</translation>
    </message>
    <message>
        <source>Larger pictures, and animations whose frames hold more together, are refused before they are decoded, as oled2coe --max-pixels refuses them; a picture opened next reads under it</source>
        <translation>oled2coe --max-pixels と同じく、これより大きい画像や、フレームの合計がこれを超えるアニメーションは復号する前に拒否します。次に開く画像から適用されます</translation>
    </message>
    <message>
        <source>Largest picture:</source>
        <translation>最大の画像:</translation>
    </message>
    <message>
        <source>Most frames of an animation</source>
        <translation>アニメーションの最大フレーム数</translation>
    </message>
    <message>
        <source>Longer animations are refused before their next frame is decoded, as oled2coe --max-frames refuses them; pictures opened next read under it</source>
        <translation>oled2coe --max-frames と同じく、これより長いアニメーションは次のフレームを復号する前に拒否します。次に開く画像から適用されます</translation>
    </message>
    <message>
        <source>Most frames:</source>
        <translation>最大フレーム数:</translation>
    </message>
    <message>
        <source>Index, 1 bit (palette)</source>
        <translation>インデックス 1 ビット (パレット)</translation>
    </message>
    <message>
        <source>Index, 2 bits (palette)</source>
        <translation>インデックス 2 ビット (パレット)</translation>
    </message>
    <message>
        <source>Index, 4 bits (palette)</source>
        <translation>インデックス 4 ビット (パレット)</translation>
    </message>
    <message>
        <source>Index, 8 bits (palette)</source>
        <translation>インデックス 8 ビット (パレット)</translation>
    </message>
    <message>
        <source>Palette file of an indexed pixel</source>
        <translation>インデックス画素のパレットファイル</translation>
    </message>
    <message>
        <source>greys from black to white</source>
        <translation>黒から白までのグレー</translation>
    </message>
    <message>
        <source>A GIF's or PNG's own palette, or a text of one colour a line, as oled2coe --palette reads it</source>
        <translation>oled2coe --palette と同じく、GIF や PNG のパレット、または 1 行に 1 色のテキスト</translation>
    </message>
    <message>
        <source>Choose a palette file</source>
        <translation>パレットファイルを選ぶ</translation>
    </message>
    <message>
        <source>Palette:</source>
        <translation>パレット:</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
</context>
</TS>
