#!/usr/bin/env perl
# Writes one layer of a .ldr file as the token records that quorvan's -LDR reader reads.
#
# Usage: ldr_to_quorvan.pl [-t output] [-l layer] file.ldr[.gz]
#   -t  the file to write (standard output without it); -l  the layer (default TCzechA).
# Exit status: 0 written; 1 the file has no section of the layer, or the layer's name
# does not end in M, A or T; 2 the file is missing or empty; 3 any other failure.
use strict;
use warnings;

my %RESERVED = map { $_ => 1 } ('#####', '###EOF###', '###EOL###');
# A field of an ordinary line: no white space and, at the CoNLL-U levels, no "#" (so never
# a reserved word). A tree node's field may start with "#" (#PersPron).
my $FIELD = '[^\t\n \x0B\f\r#]+';
my $NODE_FIELD = '[^\t\n \x0B\f\r]+';
# CoNLL-U lines without a record: comments other than "#layer" lines, and multiword-token
# ranges and empty nodes with their columns.
my $CONLLU_SKIP = qr/#(?!layer[ \t])[^\n]*\n|[0-9]+[-.][0-9]+\t[^\t\n]*\t[^\t\n]*\t[^\n]*\n/;

my ($output, $layer) = (undef, 'TCzechA');
while (@ARGV > 1 && ($ARGV[0] eq '-t' || $ARGV[0] eq '-l')) {
    my ($option, $value) = splice @ARGV, 0, 2;
    if ($option eq '-t') { $output = $value } else { $layer = $value }
}
fail('usage: ldr_to_quorvan.pl [-t output] [-l layer] file.ldr') unless @ARGV == 1;
my $file = $ARGV[0];

exit 2 unless -f $file && -s _;
my $text = readAll($file);
exit 2 unless $text =~ /[^ \t\n\x0B\f\r]/;
# Every line ends with a line end, the last one too.
$text .= "\n" if substr($text, -1) ne "\n";

# Per level: the loop that converts a run of ordinary lines, and the converter of one
# line of any form.
my %levels = (
    M => [\&morphologicalRun, \&morphologicalRecord],
    A => [\&analyticalRun, \&analyticalRecord],
    T => [\&tectoRun, \&tectoRecord],
);
my $level = $levels{ $layer =~ /(.)\z/s ? $1 : '' } or exit 1;
my $sections = sectionsOfLayer($text, $layer);
exit 1 unless defined $sections;
my @converted = grep { defined } map { convertSection(@$_, @$level) } @$sections;
writeRecords(\@converted);
exit 0;

sub fail {
    print STDERR "ldr_to_quorvan.pl: @_\n";
    exit 3;
}

sub readAll {
    my ($name) = @_;
    my $content;
    if ($name =~ /\.gz\z/) {
        # Loaded only when needed: it costs more than converting a small file.
        require IO::Uncompress::Gunzip;
        no warnings 'once';
        IO::Uncompress::Gunzip::gunzip($name => \$content, MultiStream => 1)
            or fail("$name: $IO::Uncompress::Gunzip::GunzipError");
    } else {
        open(my $in, '<:raw', $name) or fail("$name: $!");
        local $/;
        $content = <$in>;
        close $in;
    }
    $content = '' unless defined $content;
    $content =~ s/\A\xEF\xBB\xBF//;
    return $content;
}

sub lineNumberAt {
    my ($offset) = @_;
    return 1 + (substr($text, 0, $offset) =~ tr/\n//);
}

# The sections of the layer as [start, end) offsets of their lines, in file order; undef
# when there is none. A section runs from its "#layer NAME" line to the next one.
sub sectionsOfLayer {
    my ($content, $wanted) = @_;
    my ($found, $start, @sections);
    while ($content =~ /^#layer[ \t][^\n]*/mg) {
        my ($lineStart, $lineEnd) = ($-[0], $+[0]);
        (my $line = substr($content, $lineStart, $lineEnd - $lineStart)) =~ s/\r\z//;
        next unless $line =~ /\A#layer[ \t]+([^ \t\x0B\f]+)[ \t\x0B\f]*\z/;
        my $name = $1;
        push @sections, [$start, $lineStart] if defined $start;
        $start = undef;
        next unless $name eq $wanted;
        $found = 1;
        $start = $lineEnd + 1;
    }
    push @sections, [$start, length $content] if defined $start;
    return $found ? \@sections : undef;
}

# The records of one section, sentences separated by "#####"; undef when the section has
# only blank lines. Runs of blank lines separate sentences, k blank lines leaving k - 1
# empty sentences between two; blank lines at the start and the end are ignored. Runs of
# ordinary lines go through the level's loop, anything else one line at a time. The
# section is read in place: no loop takes a "#layer" line, so none runs past its end.
sub convertSection {
    my ($start, $end, $runOf, $recordOf) = @_;
    my $out = '';
    pos($text) = $start;
    $text =~ /\G(?:[ \t\x0B\f]*\r?\n)*/gc;
    return undef if pos($text) >= $end;
    while (pos($text) < $end) {
        $runOf->(\$text, \$out);
        last if pos($text) >= $end;
        if ($text =~ /\G((?:[ \t\x0B\f]*\r?\n)+)/gc) {
            $out .= "#####\n" x ($1 =~ tr/\n//) if pos($text) < $end;
        } elsif ($text =~ /\G([^\n]*)\n/gc) {
            my $at = $-[0];
            (my $line = $1) =~ s/\r\z//;
            my $record = $recordOf->($line, $at);
            $out .= "$record\n" if defined $record;
        }
    }
    # Fields never hold white space, so every tab is a field separator; runs of tabs are
    # the empty son columns of tree nodes.
    $out =~ tr/\t/ /s;
    return $out;
}

# Ordinary CoNLL-U lines: those without a record, and word lines whose first four columns
# are plain fields. (Appending the captures one by one, or joined, is markedly faster than
# interpolating them.)
sub morphologicalRun {
    my ($body, $out) = @_;
    while ($$body =~ /\G(?:[0-9]+\t($FIELD\t$FIELD)\t$FIELD(?:\t[^\n]*|\r?)\n|$CONLLU_SKIP)/gco) {
        next unless defined $1;
        $$out .= $1;
        $$out .= "\n";
    }
}

sub analyticalRun {
    my ($body, $out) = @_;
    while ($$body =~
        /\G(?:([0-9]+)\t($FIELD\t$FIELD)\t($FIELD)(?:\t[^\n]*|\r?)\n|$CONLLU_SKIP)/gco)
    {
        next unless defined $1;
        $$out .= join("\t", $2, $1, $3) . "\n";
    }
}

# Node lines with six plain fields and plain son columns. A line holding "###" is left to
# tectoRecord, which refuses reserved words.
sub tectoRun {
    my ($body, $out) = @_;
    while ($$body =~ /\G($NODE_FIELD(?:\t$NODE_FIELD){5}(?:\t+$NODE_FIELD)*)\t*\r?\n/gco) {
        if (index($1, '###') >= 0) {
            pos($$body) = $-[0];
            return;
        }
        $$out .= $1;
        $$out .= "\t###EOL###\n";
    }
}

# One field as one token: inner white space becomes "_", and an empty field is "_".
sub token {
    my ($field, $at) = @_;
    if ($field =~ /[ \t\n\x0B\f\r]/ || $field eq '') {
        $field =~ s/\A[ \t\n\x0B\f\r]+|[ \t\n\x0B\f\r]+\z//g;
        $field =~ s/[ \t\n\x0B\f\r]+/_/g;
        $field = '_' if $field eq '';
    }
    fail("$file line " . lineNumberAt($at) . ": '$field' cannot be written as a word")
        if $RESERVED{$field};
    return $field;
}

# CoNLL-U: ID, FORM, LEMMA, UPOS and further columns. Comments, multiword-token ranges
# and empty nodes give no record.
sub conlluColumns {
    my ($line, $at) = @_;
    return () if substr($line, 0, 1) eq '#';
    my @columns = split /\t/, $line, 5;
    fail("$file line " . lineNumberAt($at)
        . ": a word line needs ID, FORM, LEMMA and UPOS columns") if @columns < 4;
    return () if $columns[0] =~ /\A[0-9]+[-.][0-9]+\z/;
    return map { token($_, $at) } @columns[0 .. 3];
}

sub morphologicalRecord {
    my ($id, $form, $lemma) = conlluColumns(@_);
    return defined $id ? "$form $lemma" : undef;
}

sub analyticalRecord {
    my ($id, $form, $lemma, $upos) = conlluColumns(@_);
    return defined $id ? "$form $lemma $id $upos" : undef;
}

# t_lemma, deepord, sempos, functor, parent, formeme, then one son entry per column.
sub tectoRecord {
    my ($line, $at) = @_;
    my @columns = split /\t/, $line, -1;
    fail("$file line " . lineNumberAt($at) . ": a node line needs t_lemma, deepord, sempos, "
        . "functor, parent and formeme") if @columns < 6;
    my @sons = grep { /[^ \t\n\x0B\f\r]/ } @columns[6 .. $#columns];
    return join(' ', (map { token($_, $at) } @columns[0 .. 5], @sons), '###EOL###');
}

# The sections' records, separated by "#####", then the end marker.
sub writeRecords {
    my ($sections) = @_;
    my $out = \*STDOUT;
    if (defined $output) {
        open($out, '>:raw', $output) or fail("$output: $!");
    } else {
        binmode $out;
    }
    print $out $sections->[0] if @$sections;
    print $out "#####\n", $_ for @$sections[1 .. $#$sections];
    print $out "###EOF###\n";
    close $out or fail(($output // 'standard output') . ": $!");
}
